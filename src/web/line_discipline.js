// What a POSIX terminal does between the keyboard and a program that reads lines (its cooked mode,
// with echo, ECHOCTL and ICRNL): what is typed is shown and edited on its line, and the program
// gets the line only when Enter ends it. Backspace takes back a character, Ctrl+U the whole line;
// Ctrl+D hands over the line so far, and at the start of a line it is the end of the input;
// Ctrl+C and Ctrl+\ stand for their signals. While the program waits for a key, the terminal is
// in single-key mode: nothing is echoed, and any key ends the wait.

const encoder = new TextEncoder();
const endOfInput = new Uint8Array(0);

export const signalKeys = new Map([
    ["\x03", { name: "SIGINT", number: 2 }],
    ["\x1c", { name: "SIGQUIT", number: 3 }],
]);

// A control character as ECHOCTL shows it: ^ and the letter, two columns.
function shown(character) {
    const code = character.codePointAt(0);
    if (code < 0x20 && character !== "\t") {
        return "^" + String.fromCharCode(code + 0x40);
    }
    return code === 0x7f ? "^?" : character;
}

// screen.echo(text) shows what is typed; screen.erase(columns) takes back that many columns. What
// one input (a key, a paste) echoes is shown at once, so that a long paste costs one write.
export function lineDiscipline(terminalScreen) {
    let echoed = "";
    const screen = {
        echo(text) {
            echoed += text;
        },
        erase(columns) {
            screen.flush();
            terminalScreen.erase(columns);
        },
        flush() {
            if (echoed !== "") {
                terminalScreen.echo(echoed);
                echoed = "";
            }
        },
    };
    const line = [];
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
        line.length = 0;
    }

    function eraseLast() {
        const taken = line.pop();
        if (taken !== undefined) {
            screen.erase(shown(taken).length);
        }
    }

    function cooked(character) {
        if (character === "\r" || character === "\n") {
            screen.echo("\n");
            handOver(line.join("") + "\n");
        } else if (character === "\x7f" || character === "\b") {
            eraseLast();
        } else if (character === "\x15") {
            while (line.length > 0) {
                eraseLast();
            }
        } else if (character === "\x04") {
            if (line.length === 0) {
                ready.push(endOfInput);
            } else {
                handOver(line.join(""));
            }
        } else {
            line.push(character);
            screen.echo(shown(character));
        }
    }

    // What the keyboard, a paste or a phone's text input sends, as the terminal gives it.
    function receive(data) {
        if (closed || signalled !== null) {
            return;
        }
        take(data);
        screen.flush();
        if (ready.length > 0) {
            wake({ input: true });
        }
    }

    function take(data) {
        for (const character of data) {
            const signal = signalKeys.get(character);
            if (signal !== undefined) {
                if (!keyWanted) {
                    screen.echo(shown(character));
                }
                signalled = signal;
                wake({ signal });
                return;
            }
            if (keyWanted) {
                keyCame = true;
                keyWanted = false;
                wake({ key: data });
                return;
            }
            cooked(character);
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

    // Single-key mode: a key typed ahead (what was on the line, or a line not read yet) ends the
    // wait at once, as it does at a terminal; otherwise a promise that settles with the next key,
    // after which the call, made again, answers at once.
    function takeKey() {
        if (keyCame) {
            keyCame = false;
            return 0;
        }
        if (ready.length > 0 || line.length > 0) {
            ready.length = 0;
            line.length = 0;
            return 0;
        }
        keyWanted = true;
        return new Promise((resolve) => {
            waiter = resolve;
        });
    }

    // A tap ends the wait for a key as a key does.
    function tap() {
        if (keyWanted) {
            keyCame = true;
            keyWanted = false;
            wake({ key: "" });
        }
    }

    // Once the program has ended, nothing typed goes anywhere.
    function close() {
        closed = true;
    }

    return { receive, read, takeKey, tap, close };
}
