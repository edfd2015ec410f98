// The text field where the answer is typed, wired to the line discipline: the browser and the
// person's input method (a phone's keyboard with its autocorrect and predictions, an IME, a screen
// reader's typing) edit the line there, so that the program gets the line as the person last saw
// it; the keys that a terminal gives a meaning to keep it.

import { withoutLastCharacter } from "./line_discipline.js";

// Keys that only change what another key does, and keys that an input method is still composing:
// neither is a key press of its own.
const notKeys = new Set([
    "Shift",
    "Control",
    "Alt",
    "AltGraph",
    "Meta",
    "CapsLock",
    "NumLock",
    "ScrollLock",
    "Fn",
    "FnLock",
    "Hyper",
    "Super",
    "OS",
    "Dead",
    "Process",
    "Unidentified",
]);

// What a key pressed in the field does besides what the field does with it: "enter" ends the
// line, "erase" takes back a character, "kill" the line; "control" sends its control character
// (Ctrl+C, Ctrl+\ and Ctrl+D), "copy" leaves Ctrl+C to copy what is selected; "move" is Tab, which
// moves to the next control; "key" is any other key, which ends the closing wait; "field" leaves
// the key to the field alone (a modifier, a key that an input method is composing with).
export function keyMeaning(key, { selected = false } = {}) {
    if (key.isComposing || key.keyCode === 229 || notKeys.has(key.key)) {
        return { does: "field" };
    }
    if (key.ctrlKey && !key.altKey && !key.metaKey) {
        const letter = key.key.toLowerCase();
        if (letter === "c") {
            return selected ? { does: "copy" } : { does: "control", character: "\x03" };
        }
        const meanings = {
            "\\": { does: "control", character: "\x1c" },
            d: { does: "control", character: "\x04" },
            u: { does: "kill" },
            h: { does: "erase" },
            j: { does: "enter" },
            m: { does: "enter" },
        };
        return meanings[letter] ?? { does: "key" };
    }
    if (key.key === "Enter") {
        return { does: "enter" };
    }
    if (key.key === "Tab") {
        return { does: "move" };
    }
    if (key.key === "Backspace" && !key.altKey && !key.metaKey) {
        return { does: "erase" };
    }
    return { does: "key" };
}

// The field's text and caret once a character is taken back before the caret, or the selection
// is taken away where there is one.
export function erased(text, start, end) {
    if (start !== end) {
        return { text: text.slice(0, start) + text.slice(end), caret: start };
    }
    const before = withoutLastCharacter(text.slice(0, start));
    return { text: before + text.slice(start), caret: before.length };
}

// A paste as a terminal takes it: a line end in it ends a line, as Enter does, and a Windows line
// end (CR LF) is one line end.
export function pastedText(text) {
    return text.replace(/\r\n/g, "\n");
}

// field: an <input> in form; keys: the line discipline; selection: what is selected on the
// terminal (text(), "" for nothing, and clear()), which the person lets go of by typing on; signal,
// once aborted, takes the wiring away.
export function answerField(field, form, keys, selection, signal) {
    const fieldSelected = () => field.selectionStart !== field.selectionEnd;

    function setLine(text, caret) {
        field.value = text;
        field.setSelectionRange(caret, caret);
    }

    function enter() {
        if (keys.waitingForKey()) {
            keys.tap();
            return;
        }
        keys.edit(field.value);
        keys.receive("\n");
    }

    function erase() {
        const { text, caret } = erased(field.value, field.selectionStart, field.selectionEnd);
        setLine(text, caret);
        keys.edit(text);
    }

    field.addEventListener("input", () => {
        selection.clear();
        keys.edit(field.value);
    }, { signal });

    field.addEventListener("keydown", (event) => {
        const meaning = keyMeaning(event, { selected: fieldSelected() || selection.text() !== "" });
        if (meaning.does === "field" || meaning.does === "move" || meaning.does === "copy") {
            return;
        }
        selection.clear();
        if (meaning.does === "control") {
            event.preventDefault();
            keys.edit(field.value);
            keys.receive(meaning.character);
        } else if (keys.waitingForKey()) {
            event.preventDefault();
            keys.tap();
        } else if (meaning.does === "enter") {
            event.preventDefault();
            enter();
        } else if (meaning.does === "erase") {
            event.preventDefault();
            erase();
        } else if (meaning.does === "kill") {
            event.preventDefault();
            setLine("", 0);
            keys.edit("");
        }
    }, { signal });

    // Copying with nothing selected in the field copies what is selected on the terminal.
    field.addEventListener("copy", (event) => {
        if (!fieldSelected() && selection.text() !== "") {
            event.clipboardData.setData("text/plain", selection.text());
            event.preventDefault();
        }
    }, { signal });

    field.addEventListener("paste", (event) => {
        const text = pastedText(event.clipboardData?.getData("text/plain") ?? "");
        event.preventDefault();
        selection.clear();
        const { selectionStart: start, selectionEnd: end, value } = field;
        const after = value.slice(end);
        keys.edit(value.slice(0, start));
        keys.receive(text + after);
        if (!keys.waitingForKey()) {
            field.setSelectionRange(field.value.length - after.length, field.value.length - after.length);
        }
    }, { signal });

    // Enter from a keyboard that sends no key for it (a phone's "go"), and the page's own button.
    form.addEventListener("submit", (event) => {
        event.preventDefault();
        enter();
    }, { signal });
}
