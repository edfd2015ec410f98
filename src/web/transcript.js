// The text that the terminal shows, in a live region that assistive technology reads out as it
// comes: each line (a question, a refusal, a line of the report, the closing prompt, an answer
// once Enter has sent it) is added once, as it comes, and nothing added is changed or taken away
// during a run, so that a screen reader says each line once. The terminal's own rows are drawn
// where a screen reader cannot read them.

// The pieces that text adds to the region: each line that it ends, with its newline, and what
// it leaves open after the last.
export function pieces(text) {
    return text.split(/(?<=\n)/).filter((piece) => piece !== "");
}

// The line that text leaves open after what was open before: the question being asked, or the
// closing prompt, once it has been written.
export function openLine(before, text) {
    const lastEnd = text.lastIndexOf("\n");
    return lastEnd === -1 ? before + text : text.slice(lastEnd + 1);
}

export function transcript(region) {
    let open = "";

    function write(text) {
        for (const piece of pieces(text)) {
            const added = region.ownerDocument.createElement("div");
            added.textContent = piece;
            region.append(added);
        }
        open = openLine(open, text);
    }

    // What the line that is open says, without the blanks around it: what the person is asked.
    const asking = () => open.trim();

    function clear() {
        region.replaceChildren();
        open = "";
    }

    return { write, asking, clear };
}
