// The survey in the page: the program, compiled to WebAssembly, runs against a terminal on the
// page, as it runs against a console elsewhere; the answers are typed into a field below it.

import { answerField } from "./answer_field.js";
import { asyncified } from "./asyncify.js";
import { lineDiscipline } from "./line_discipline.js";
import { terminalSize } from "./terminal_size.js";
import { transcript } from "./transcript.js";
import { ProgramExit, wasiImports } from "./wasi.js";

const status = document.getElementById("status");
// What the page said before its code ran: why the survey cannot start, if it cannot.
const cannotStart = status.dataset.cannotStart;
// The terminal's module, which the page holds as it is, imported as a file of its own would be;
// the engine reads it while the program is decoded and compiled.
const terminalModule = new Blob([document.getElementById("terminal-module").textContent], { type: "text/javascript" });
const terminalImported = import(URL.createObjectURL(terminalModule));
const compiled = WebAssembly.compile(decoded(document.getElementById("program").textContent.trim()));
const { Terminal } = await terminalImported;

function decoded(base64) {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) {
        bytes[i] = text.charCodeAt(i);
    }
    return bytes;
}

const again = document.getElementById("again");
const form = document.getElementById("answering");
const field = document.getElementById("answer");
const question = document.getElementById("question");
const terminalBox = document.getElementById("terminal");
const spoken = transcript(document.getElementById("transcript"));
const terminal = new Terminal({
    cols: 80,
    rows: 24,
    convertEol: false,
    // Nothing on the page blinks or moves: the terminal's cursor only marks where the answer goes.
    cursorBlink: false,
    disableStdin: true,
    fontFamily: "monospace",
    fontSize: 15,
});
terminal.open(terminalBox);
// The field takes what is typed: the terminal's own input is out of the keyboard's way, and a
// click on the terminal (to select, or a tap on a phone) leaves the field ready to type into.
terminal.textarea.tabIndex = -1;
terminal.textarea.addEventListener("focus", () => field.focus({ preventScroll: true }));
let running = false;

// As many columns as the page is wide, so that no line is cut and nothing scrolls sideways, and
// as many rows as leave the field in view below them, at any size and zoom; with a phone's
// keyboard open too.
function refit() {
    const screenBox = terminalBox.querySelector(".xterm-screen");
    const box = window.getComputedStyle(terminalBox);
    // What the terminal's box and the field below it take besides the rows.
    const end = form.hidden ? terminalBox.getBoundingClientRect().bottom : form.getBoundingClientRect().bottom;
    const around = end - terminalBox.getBoundingClientRect().top - screenBox.clientHeight;
    const { cols, rows } = terminalSize({
        cell: { width: screenBox.clientWidth / terminal.cols, height: screenBox.clientHeight / terminal.rows },
        width: terminalBox.clientWidth - parseFloat(box.paddingLeft) - parseFloat(box.paddingRight),
        height: (window.visualViewport?.height ?? window.innerHeight) - around - 8,
    });
    if (cols !== terminal.cols || rows !== terminal.rows) {
        // Written again at the new width, each line wraps there, as it would have been written.
        terminal.reset();
        terminal.resize(cols, rows);
        terminal.write(onTerminal(shownText));
    }
    showQuestion();
}
// The visual viewport changes with the window, the zoom and a phone's keyboard alike.
(window.visualViewport ?? window).addEventListener("resize", refit);

// The question being answered, and the field below it, in view: the terminal and the field fit
// the window together.
function showQuestion() {
    if (running && document.activeElement === field) {
        document.getElementById("console").scrollIntoView({ block: "nearest" });
    }
}

// The terminal's ONLCR: a newline goes to the start of the next line.
const onTerminal = (text) => text.replaceAll("\n", "\r\n");
// Everything the terminal has been sent in this run, to write again when it is refitted.
let shownText = "";

// What the terminal is sent, shown on it and in the live region alike.
const screen = {
    echo(text) {
        shownText += text;
        terminal.write(onTerminal(text), showQuestion);
        spoken.write(text);
    },
    showLine(text) {
        field.value = text;
        field.setSelectionRange(text.length, text.length);
    },
};

// Ctrl+C copies what is selected on the terminal, as it does in the field, and interrupts only
// where nothing is.
const terminalSelection = { text: () => terminal.getSelection(), clear: () => terminal.clearSelection() };

window.addEventListener("beforeunload", (event) => {
    if (running) {
        event.preventDefault();
        event.returnValue = "";
    }
});

// The program waits for the person: what it has asked is read out, and names the answer field.
function waitingForPerson() {
    spoken.flush();
    question.textContent = spoken.asking() || question.textContent;
}

function ended(outcome) {
    running = false;
    form.hidden = true;
    if (outcome.signal !== undefined) {
        // The line that the signal cut short is ended, as the shell ends it after such a program.
        screen.echo("\n");
        const { name, number } = outcome.signal;
        status.textContent = `The survey has ended: it was stopped by ${name}, status ${128 + number}.`;
    } else {
        status.textContent = `The survey has ended with status ${outcome.status}.`;
    }
    spoken.flush();
    again.hidden = false;
}

async function runSurvey() {
    const keys = lineDiscipline(screen);
    const typing = new AbortController();
    answerField(field, form, keys, terminalSelection, typing.signal);
    // A tap on the terminal ends the closing wait as a key does; a press that starts a drag does not.
    terminalBox.addEventListener("pointerup", () => keys.tap(), { signal: typing.signal });
    const decoders = new Map([
        [1, new TextDecoder()],
        [2, new TextDecoder()],
    ]);
    const suspending = asyncified();
    let memory = null;
    const io = {
        write: (fd, bytes) => screen.echo(decoders.get(fd).decode(bytes, { stream: true })),
        read: (size) => {
            waitingForPerson();
            return keys.read(size);
        },
    };
    const system = wasiImports(() => memory, io);
    system.fd_read = suspending.wrap(system.fd_read);
    let instance;
    try {
        instance = await WebAssembly.instantiate(await compiled, {
            wasi_snapshot_preview1: system,
            page: {
                waitForKeyPress: suspending.wrap(() => {
                    waitingForPerson();
                    return keys.takeKey();
                }),
            },
        });
    } catch {
        // Nothing but a host's policy keeps the page's own program from compiling.
        status.textContent = cannotStart;
        return;
    }
    memory = instance.exports.memory;
    running = true;
    status.textContent = "The survey is running.";
    again.hidden = true;
    field.value = "";
    form.hidden = false;
    field.focus({ preventScroll: true });
    refit();
    const outcome = await suspending.run(
        instance,
        (error) => (error instanceof ProgramExit ? error.status : undefined),
        (settled) => settled.signal !== undefined,
    );
    keys.close();
    typing.abort();
    ended(outcome);
}

again.addEventListener("click", () => {
    if (window.confirm("Start a new survey? This clears the answers and the report shown now.")) {
        terminal.reset();
        shownText = "";
        spoken.clear();
        runSurvey();
    }
});

runSurvey();
