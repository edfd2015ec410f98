// The page's own logic, without a browser: the line discipline between the answer field and the
// program, what a key in the field means, the live region's lines, the terminal's size. Run by
// node --test; each case says what it gave beside what it expected.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { erased, keyMeaning, pastedText } from "../../src/web/answer_field.js";
import { lineDiscipline, shown, withoutLastCharacter } from "../../src/web/line_discipline.js";
import { terminalSize } from "../../src/web/terminal_size.js";
import { endedLines, openLine, transcript } from "../../src/web/transcript.js";

const decoder = new TextDecoder();

// A line discipline with what it echoes, what it puts into the field, and its reads, kept.
function discipline() {
    const echoed = [];
    const lines = [];
    const keys = lineDiscipline({ echo: (text) => echoed.push(text), showLine: (text) => lines.push(text) });
    const readAll = () => {
        const got = [];
        for (let bytes = keys.read(4096); !(bytes instanceof Promise); bytes = keys.read(4096)) {
            got.push(bytes.length === 0 ? "<end of input>" : decoder.decode(bytes));
            if (bytes.length === 0) {
                break;
            }
        }
        return got;
    };
    return { keys, echoed, lines, readAll };
}

describe("the line discipline", () => {
    // What the field held, what came after it, and what the terminal and the program then get.
    const cases = [
        { name: "a line and Enter", line: "4", after: "\n", echo: ["4\n"], reads: ["4\n"], left: "" },
        { name: "a carriage return ends a line too", line: "4", after: "\r", echo: ["4\n"], reads: ["4\n"], left: "" },
        { name: "an empty line", line: "", after: "\n", echo: ["\n"], reads: ["\n"], left: "" },
        { name: "Ctrl+D on an empty line is the end of the input", line: "", after: "\x04", echo: [], reads: ["<end of input>"], left: "" },
        { name: "Ctrl+D hands over the line so far, without a newline", line: "4", after: "\x04", echo: ["4"], reads: ["4"], left: "" },
        { name: "Ctrl+D twice: the line, then the end", line: "4", after: "\x04\x04", echo: ["4"], reads: ["4", "<end of input>"], left: "" },
        { name: "a paste of lines answers as many questions", line: "ab", after: "1\n2\n3cd", echo: ["ab1\n", "2\n"], reads: ["ab1\n", "2\n"], left: "3cd" },
        { name: "one line and two line ends: the empty line too", line: "", after: "4\n\n", echo: ["4\n", "\n"], reads: ["4\n", "\n"], left: "" },
        { name: "controls pasted are echoed as ECHOCTL shows them", line: "", after: "4\t5\x1b6\u0080~\n", echo: ["4\t5^[6\u0080~\n"], reads: ["4\t5\x1b6\u0080~\n"], left: "" },
        { name: "DEL and Ctrl+H pasted take back a character", line: "12", after: "\x7f3a😀\b\n", echo: ["13a\n"], reads: ["13a\n"], left: "" },
        { name: "Ctrl+U pasted takes back the line", line: "12", after: "\x155\n", echo: ["5\n"], reads: ["5\n"], left: "" },
        { name: "a lone surrogate reaches the program as U+FFFD", line: "\ud83d", after: "\n", echo: ["\ud83d\n"], reads: ["\ufffd\n"], left: "" },
        { name: "a 1,023-digit line whole", line: "9".repeat(1023), after: "\n", echo: [`${"9".repeat(1023)}\n`], reads: [`${"9".repeat(1023)}\n`], left: "" },
    ];
    for (const { name, line, after, echo, reads, left } of cases) {
        test(name, () => {
            const { keys, echoed, lines, readAll } = discipline();
            keys.edit(line);
            keys.receive(after);
            assert.deepEqual(echoed, echo, "echoed");
            assert.deepEqual(readAll(), reads, "read by the program");
            assert.equal(lines.at(-1), left, "left in the field");
        });
    }

    test("a read waits for the line, and takes it in pieces of the size asked for", async () => {
        const { keys } = discipline();
        const waiting = keys.read(2);
        assert.ok(waiting instanceof Promise);
        keys.edit("123");
        keys.receive("\n");
        assert.deepEqual(await waiting, { input: true });
        assert.equal(decoder.decode(keys.read(2)), "12");
        assert.equal(decoder.decode(keys.read(2)), "3\n");
        assert.ok(keys.read(2) instanceof Promise);
    });

    test("Ctrl+C and Ctrl+\\ stand for their signals, echoed after the line, and end the input", async () => {
        for (const [character, signal, echo] of [
            ["\x03", { name: "SIGINT", number: 2 }, "12^C"],
            ["\x1c", { name: "SIGQUIT", number: 3 }, "12^\\"],
        ]) {
            const { keys, echoed, lines } = discipline();
            const waiting = keys.read(100);
            keys.edit("12");
            keys.receive(`${character}7\n`);
            assert.deepEqual(await waiting, { signal });
            assert.deepEqual(echoed, [echo]);
            assert.deepEqual(lines, [""]);
            keys.receive("8\n");
            keys.edit("9");
            assert.deepEqual(echoed, [echo], "nothing after the signal");
        }
    });

    test("the closing wait ends with a key, a tap or a change of the line, and only then", async () => {
        for (const [name, end] of [
            ["a key", (keys) => keys.tap()],
            ["a character", (keys) => keys.receive("x")],
            ["Enter", (keys) => keys.receive("\n")],
            ["a change of the line", (keys) => keys.edit("a")],
        ]) {
            const { keys, echoed, lines } = discipline();
            const waiting = keys.takeKey();
            assert.ok(waiting instanceof Promise, name);
            keys.edit("");
            assert.equal(keys.waitingForKey(), true, `${name}: an empty field is no key`);
            end(keys);
            assert.deepEqual(await waiting, { key: true }, name);
            assert.equal(keys.takeKey(), 0, `${name}: the call made again answers at once`);
            assert.deepEqual(echoed, [], `${name}: nothing is echoed`);
            assert.ok(lines.every((line) => line === ""), `${name}: the field is emptied`);
        }
    });

    test("Ctrl+C at the closing wait is the signal, not the key, and is not echoed", async () => {
        const { keys, echoed } = discipline();
        const waiting = keys.takeKey();
        keys.receive("\x03");
        assert.deepEqual(await waiting, { signal: { name: "SIGINT", number: 2 } });
        assert.deepEqual(echoed, []);
    });

    test("a key typed ahead ends the closing wait at once", () => {
        for (const [name, typeAhead] of [
            ["a line not read", (keys) => keys.receive("5\n")],
            ["text in the field", (keys) => keys.edit("x")],
        ]) {
            const { keys, lines } = discipline();
            typeAhead(keys);
            assert.equal(keys.takeKey(), 0, name);
            assert.equal(lines.at(-1), "", `${name}: the field is emptied`);
            assert.ok(keys.read(10) instanceof Promise, `${name}: nothing is left to read`);
        }
    });

    test("once closed, nothing typed goes anywhere", () => {
        const { keys, echoed } = discipline();
        keys.close();
        keys.edit("4");
        keys.receive("4\n");
        assert.deepEqual(echoed, []);
        assert.ok(keys.read(10) instanceof Promise);
    });
});

test("a character as a reader sees one is taken back whole", () => {
    for (const [text, left] of [
        ["", ""],
        ["ab", "a"],
        ["5😀", "5"],
        ["5🇫🇷", "5"],
        ["5e\u0301", "5"],
        ["5👩‍👩‍👧", "5"],
        ["\ud83d", ""],
    ]) {
        assert.equal(withoutLastCharacter(text), left, JSON.stringify(text));
    }
    assert.equal(shown("a\x01\x7f\t\u0080"), "a^A^?\t\u0080");
});

describe("the answer field", () => {
    test("what a key means", () => {
        const key = (fields) => ({ key: "", keyCode: 0, ctrlKey: false, altKey: false, metaKey: false, isComposing: false, ...fields });
        for (const [name, pressed, options, meaning] of [
            ["Enter", key({ key: "Enter" }), {}, { does: "enter" }],
            ["Ctrl+J", key({ key: "j", ctrlKey: true }), {}, { does: "enter" }],
            ["Ctrl+M", key({ key: "m", ctrlKey: true }), {}, { does: "enter" }],
            ["Tab", key({ key: "Tab" }), {}, { does: "move" }],
            ["Shift+Tab", key({ key: "Tab", shiftKey: true }), {}, { does: "move" }],
            ["Backspace", key({ key: "Backspace" }), {}, { does: "erase" }],
            ["Ctrl+Backspace", key({ key: "Backspace", ctrlKey: true }), {}, { does: "key" }],
            ["Ctrl+H", key({ key: "h", ctrlKey: true }), {}, { does: "erase" }],
            ["Ctrl+U", key({ key: "u", ctrlKey: true }), {}, { does: "kill" }],
            ["Ctrl+C", key({ key: "c", ctrlKey: true }), {}, { does: "control", character: "\x03" }],
            ["Ctrl+C with Caps Lock", key({ key: "C", ctrlKey: true }), {}, { does: "control", character: "\x03" }],
            ["Ctrl+C with text selected", key({ key: "c", ctrlKey: true }), { selected: true }, { does: "copy" }],
            ["Ctrl+\\", key({ key: "\\", ctrlKey: true }), {}, { does: "control", character: "\x1c" }],
            ["Ctrl+D", key({ key: "d", ctrlKey: true }), {}, { does: "control", character: "\x04" }],
            ["Ctrl+Alt+C, as AltGr may send it", key({ key: "c", ctrlKey: true, altKey: true }), {}, { does: "key" }],
            ["a letter", key({ key: "a" }), {}, { does: "key" }],
            ["Escape", key({ key: "Escape" }), {}, { does: "key" }],
            ["Shift alone", key({ key: "Shift", shiftKey: true }), {}, { does: "field" }],
            ["a dead key", key({ key: "Dead" }), {}, { does: "field" }],
            ["an input method's key (229)", key({ key: "Enter", keyCode: 229 }), {}, { does: "field" }],
            ["a key while composing", key({ key: "Backspace", isComposing: true }), {}, { does: "field" }],
        ]) {
            assert.deepEqual(keyMeaning(pressed, options), meaning, name);
        }
    });

    test("Backspace takes back the character before the caret, or the selection", () => {
        for (const [text, start, end, after] of [
            ["12", 2, 2, { text: "1", caret: 1 }],
            ["12", 0, 0, { text: "12", caret: 0 }],
            ["1😀2", 3, 3, { text: "12", caret: 1 }],
            ["a🇫🇷", 5, 5, { text: "a", caret: 1 }],
            ["e\u0301x", 2, 2, { text: "x", caret: 0 }],
            ["1234", 1, 3, { text: "14", caret: 1 }],
        ]) {
            assert.deepEqual(erased(text, start, end), after, JSON.stringify([text, start, end]));
        }
    });

    test("a Windows line end pasted is one line end", () => {
        assert.equal(pastedText("1\r\n2\r3\n"), "1\n2\r3\n");
    });
});

describe("the live region", () => {
    test("each line whole, and what is left open", () => {
        for (const [pending, text, ended] of [
            ["", "Please enter a number.", { lines: [], rest: "Please enter a number." }],
            ["Please enter a number.", "\n", { lines: ["Please enter a number.\n"], rest: "" }],
            ["", "a.\nHow many: ", { lines: ["a.\n"], rest: "How many: " }],
            ["", "\n\n", { lines: ["\n", "\n"], rest: "" }],
            ["", "", { lines: [], rest: "" }],
        ]) {
            assert.deepEqual(endedLines(pending, text), ended, JSON.stringify([pending, text]));
        }
        assert.equal(openLine("How many ", "in North: "), "How many in North: ");
        assert.equal(openLine("How many: ", "4\n"), "");
        assert.equal(openLine("", "a.\nb.\nPress any key "), "Press any key ");
    });

    test("the region gains whole lines only, the open one once the person is asked", () => {
        const added = [];
        const region = {
            ownerDocument: { createElement: () => ({ textContent: "" }) },
            append: (element) => added.push(element),
            replaceChildren: () => added.splice(0),
        };
        const spoken = transcript(region);
        const texts = () => added.map((element) => element.textContent);
        spoken.write("How many accidents happened in ");
        spoken.write("North: ");
        assert.deepEqual(texts(), []);
        spoken.flush();
        spoken.flush();
        assert.equal(spoken.asking(), "How many accidents happened in North:");
        spoken.write("abc\n");
        spoken.write("Please enter a number.");
        spoken.write("\nHow many accidents happened in North: ");
        spoken.flush();
        assert.deepEqual(texts(), [
            "How many accidents happened in North: ",
            "abc\n",
            "Please enter a number.\n",
            "How many accidents happened in North: ",
        ]);
        assert.equal(spoken.asking(), "How many accidents happened in North:");
        spoken.clear();
        assert.deepEqual(added, []);
        assert.equal(spoken.asking(), "");
    });
});

test("the terminal's size for its room", () => {
    const cell = { width: 9, height: 17 };
    for (const [name, width, height, size] of [
        ["a wide window", 1264, 900, { cols: 80, rows: 24 }],
        ["320 CSS pixels, 400 % zoom", 288, 190, { cols: 32, rows: 11 }],
        ["narrower than twenty columns", 100, 30, { cols: 20, rows: 4 }],
    ]) {
        assert.deepEqual(terminalSize({ cell, width, height }), size, name);
    }
});
