// What a POSIX terminal does between the keyboard and a program that reads lines (its cooked mode,
// with echo, ECHOCTL and ICRNL), for a line that is typed into a text field: the browser and the
// person's input method edit the line there, and the terminal is shown the line, echoed as a
// terminal echoes it, once Enter (or Ctrl+D, or a signal key) ends it. Ctrl+D hands over the line
// so far, and on an empty line it is the end of the input; Ctrl+C and Ctrl+\ stand for their
// signals. While the program waits for a key, any key, change of the line or tap ends the wait.

const encoder = new TextEncoder();
const endOfInput = new Uint8Array(0);
const characters = new Intl.Segmenter(undefined, { granularity: "grapheme" });

export const signalKeys = new Map([
    ["\x03", { name: "SIGINT", number: 2 }],
    ["\x1c", { name: "SIGQUIT", number: 3 }],
]);

// A control character as ECHOCTL shows it, ^ and a letter; a tab and everything else as itself.
function shownCharacter(character) {
    const code = character.codePointAt(0);
    if (code < 0x20 && character !== "\t") {
        return "^" + String.fromCharCode(code + 0x40);
    }
    return code === 0x7f ? "^?" : character;
}

export function shown(text) {
    return Array.from(text, shownCharacter).join("");
}

// text without its last character as a reader sees one (a grapheme cluster: an emoji, a flag, a
// letter with its accents), so that Backspace takes back what it appears to.
export function withoutLastCharacter(text) {
    let last = 0;
    for (const { index } of characters.segment(text)) {
        last = index;
    }
    return text.slice(0, last);
}

// screen.echo(text) shows text on the terminal; screen.showLine(text) puts the line being typed
// into the field, where the discipline itself has changed it (ended it, erased it, taken it).
export function lineDiscipline(screen) {
    let line = "";
    const ready = [];
    let waiter = null;
    let signalled = null;
    let keyWanted = false;
    let keyCame = false;
    let closed = false;

    function wake(value) {
        if (waiter !== null) {
            const resolve = waiter;
            waiter = null;
            resolve(value);
        }
    }

    function handOver(text) {
        ready.push(encoder.encode(text));
        line = "";
    }

    function endWait() {
        keyCame = true;
        keyWanted = false;
        wake({ key: true });
    }

    // Each character of data as cooked mode takes it, up to a signal key, which ends the input.
    function cooked(data) {
        for (const character of data) {
            const signal = signalKeys.get(character);
            if (signal !== undefined) {
                screen.echo(shown(line + character));
                line = "";
                signalled = signal;
                wake({ signal });
                return;
            }
            if (character === "\n" || character === "\r") {
                screen.echo(shown(line) + "\n");
                handOver(line + "\n");
            } else if (character === "\x7f" || character === "\b") {
                line = withoutLastCharacter(line);
            } else if (character === "\x15") {
                line = "";
            } else if (character === "\x04") {
                if (line === "") {
                    ready.push(endOfInput);
                } else {
                    screen.echo(shown(line));
                    handOver(line);
                }
            } else {
                line += character;
            }
        }
    }

    // The line as the person has it now in the field, not echoed yet. While the program waits for
    // a key, a change to it is that key.
    function edit(text) {
        if (closed || signalled !== null) {
            return;
        }
        if (keyWanted) {
            if (text !== "") {
                endWait();
                screen.showLine("");
            }
            return;
        }
        line = text;
    }

    // Characters that come after the line: Enter, a control key, or what is pasted, line ends and
    // all. The signal keys act even while the program waits for a key; any other character then
    // is the key, and the rest goes nowhere.
    function receive(data) {
        if (closed || signalled !== null || data === "") {
            return;
        }
        if (keyWanted) {
            const signal = [...data].find((character) => signalKeys.has(character));
            if (signal !== undefined) {
                signalled = signalKeys.get(signal);
                wake({ signal: signalled });
            } else {
                endWait();
            }
            screen.showLine("");
            return;
        }
        cooked(data);
        screen.showLine(line);
        if (ready.length > 0) {
            wake({ input: true });
        }
    }

    // At most size bytes of the first line handed over, an empty array at the end of the input,
    // or a promise that settles once there is either (or a signal).
    function read(size) {
        if (ready.length === 0) {
            return new Promise((resolve) => {
                waiter = resolve;
            });
        }
        const first = ready[0];
        if (first.length <= size) {
            ready.shift();
            return first;
        }
        ready[0] = first.subarray(size);
        return first.subarray(0, size);
    }

    // Single-key mode: a key typed ahead (what is on the line, or a line not read yet) ends the
    // wait at once, as it does at a terminal; otherwise a promise that settles with the next key,
    // after which the call, made again, answers at once.
    function takeKey() {
        if (keyCame) {
            keyCame = false;
            return 0;
        }
        if (ready.length > 0 || line !== "") {
            ready.length = 0;
            line = "";
            screen.showLine("");
            return 0;
        }
        keyWanted = true;
        return new Promise((resolve) => {
            waiter = resolve;
        });
    }

    // A key pressed, or a tap: it ends the wait for a key, and does nothing else.
    function tap() {
        if (keyWanted && !closed) {
            endWait();
        }
    }

    const waitingForKey = () => keyWanted;

    // Once the program has ended, nothing typed goes anywhere.
    function close() {
        closed = true;
    }

    return { edit, receive, read, takeKey, tap, waitingForKey, close };
}
