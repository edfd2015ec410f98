// The survey in the page: the program, compiled to WebAssembly, runs against a terminal on the
// page, as it runs against a console elsewhere.

import { Terminal } from "xterm";

import { asyncified } from "./asyncify.js";
import { lineDiscipline } from "./line_discipline.js";
import { transcript } from "./transcript.js";
import { ProgramExit, wasiImports } from "./wasi.js";

const programBytes = Uint8Array.from(atob(document.getElementById("program").textContent.trim()), (c) =>
    c.charCodeAt(0),
);
const compiled = WebAssembly.compile(programBytes);

const status = document.getElementById("status");
const again = document.getElementById("again");
const spoken = transcript(document.getElementById("transcript"));
const terminal = new Terminal({
    cols: columnsThatFit(),
    rows: 24,
    convertEol: false,
    cursorBlink: true,
    fontFamily: "monospace",
    fontSize: 15,
});
terminal.open(document.getElementById("terminal"));
let running = false;

// Ctrl+V pastes, as it does everywhere else in a browser, rather than being typed as a control key;
// once the survey has ended, Tab moves on to the rest of the page, as it does elsewhere.
terminal.attachCustomKeyEventHandler(
    (event) => !(event.ctrlKey && event.key.toLowerCase() === "v") && !(event.key === "Tab" && !running),
);

// As many columns as the terminal's box has room for, so that a phone shows whole lines.
function columnsThatFit() {
    const probe = document.createElement("span");
    probe.style.font = "15px monospace";
    probe.textContent = "0".repeat(10);
    document.body.append(probe);
    const width = probe.getBoundingClientRect().width / 10;
    probe.remove();
    const room = document.getElementById("terminal").clientWidth - 16;
    return Math.max(20, Math.min(80, Math.floor(room / width)));
}

// What the terminal is sent, shown on it and in the live region alike. The terminal's ONLCR: a
// newline goes to the start of the next line.
const screen = {
    echo(text) {
        terminal.write(text.replaceAll("\n", "\r\n"));
        spoken.write(text);
    },
    erase(columns) {
        terminal.write("\b \b".repeat(columns));
        spoken.erase(columns);
    },
};

window.addEventListener("beforeunload", (event) => {
    if (running) {
        event.preventDefault();
        event.returnValue = "";
    }
});

function ended(outcome) {
    running = false;
    if (outcome.signal !== undefined) {
        // The line that the signal cut short is ended, as the shell ends it after such a program.
        screen.echo("\n");
        const { name, number } = outcome.signal;
        status.textContent = `The survey has ended: it was stopped by ${name}, status ${128 + number}.`;
    } else {
        status.textContent = `The survey has ended with status ${outcome.status}.`;
    }
    again.hidden = false;
}

async function runSurvey() {
    const keys = lineDiscipline(screen);
    const typed = terminal.onData((data) => keys.receive(data));
    const tapped = () => keys.tap();
    terminal.element.addEventListener("pointerup", tapped);
    const decoders = new Map([
        [1, new TextDecoder()],
        [2, new TextDecoder()],
    ]);
    const suspending = asyncified();
    let memory = null;
    const io = {
        write: (fd, bytes) => screen.echo(decoders.get(fd).decode(bytes, { stream: true })),
        read: (size) => keys.read(size),
    };
    const system = wasiImports(() => memory, io);
    system.fd_read = suspending.wrap(system.fd_read);
    const instance = await WebAssembly.instantiate(await compiled, {
        wasi_snapshot_preview1: system,
        page: { waitForKeyPress: suspending.wrap(() => keys.takeKey()) },
    });
    memory = instance.exports.memory;
    running = true;
    status.textContent = "The survey is running.";
    again.hidden = true;
    terminal.focus();
    const outcome = await suspending.run(
        instance,
        (error) => (error instanceof ProgramExit ? error.status : undefined),
        (settled) => settled.signal !== undefined,
    );
    keys.close();
    typed.dispose();
    terminal.element.removeEventListener("pointerup", tapped);
    ended(outcome);
}

again.addEventListener("click", () => {
    if (window.confirm("Start a new survey? This clears the answers and the report shown now.")) {
        terminal.reset();
        spoken.clear();
        runSurvey();
    }
});

runSurvey();
