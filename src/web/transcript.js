// The text that the terminal shows, in a live region that assistive technology reads out as it
// comes: each line (a question, a refusal, a line of the report, the closing prompt, an answer
// once Enter has sent it) is added once, whole, and nothing added is changed or taken away during
// a run, so that a screen reader says each line once. The terminal's own rows are drawn
// where a screen reader cannot read them.

// The lines that text ends, each with its newline, after what was pending before it, and what it
// leaves pending after the last of them.
export function endedLines(pending, text) {
    const lines = (pending + text).split(/(?<=\n)/);
    const rest = lines.at(-1).endsWith("\n") ? "" : lines.pop();
    return { lines, rest };
}

// The line that text leaves open after what was open before: the question being asked, or the
// closing prompt, once it has been written.
export function openLine(before, text) {
    const lastEnd = text.lastIndexOf("\n");
    return lastEnd === -1 ? before + text : text.slice(lastEnd + 1);
}

export function transcript(region) {
    let open = "";
    let pending = "";

    function add(piece) {
        const added = region.ownerDocument.createElement("div");
        added.textContent = piece;
        region.append(added);
    }

    // A line is added once it has ended, so that it is read out once, whole.
    function write(text) {
        const { lines, rest } = endedLines(pending, text);
        lines.forEach(add);
        pending = rest;
        open = openLine(open, text);
    }

    // What is left open is added once the program waits for the person: the question being
    // asked, or the closing prompt.
    function flush() {
        if (pending !== "") {
            add(pending);
            pending = "";
        }
    }

    // What the line that is open says, without the blanks around it: what the person is asked.
    const asking = () => open.trim();

    function clear() {
        region.replaceChildren();
        open = "";
        pending = "";
    }

    return { write, flush, asking, clear };
}
