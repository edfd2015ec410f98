// The text that the terminal shows, line by line, in a live region that assistive technology
// reads out as it comes: the questions as soon as they are asked, the refusals and the report.
// The terminal's own rows are drawn on a canvas, which a screen reader cannot read.

export function transcript(region) {
    let open = null;
    let text = "";

    function openLine() {
        if (open === null) {
            open = document.createElement("div");
            region.append(open);
            text = "";
        }
    }

    // text as the terminal shows it: a newline ends the line, and stays at its end, so that the
    // region's text is the screen's.
    function write(shownText) {
        const parts = shownText.split("\n");
        parts.forEach((part, index) => {
            if (index > 0) {
                openLine();
                open.textContent = text + "\n";
                open = null;
            }
            if (part !== "") {
                openLine();
                text += part;
                open.textContent = text;
            }
        });
    }

    function erase(columns) {
        if (open !== null) {
            text = text.slice(0, Math.max(0, text.length - columns));
            open.textContent = text;
        }
    }

    function clear() {
        region.replaceChildren();
        open = null;
    }

    return { write, erase, clear };
}
