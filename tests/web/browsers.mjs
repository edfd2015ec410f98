// The browsers that the page is tested in, each behind the same small driver: Chromium (Debian's),
// as a desktop and as a phone, and Firefox ESR, through puppeteer-core (the DevTools protocol and
// WebDriver BiDi); WebKitGTK, the engine of Safari's family, through its WebDriver
// (WebKitWebDriver, in an Xvfb display of its own). A driver opens a page, types as a person does
// (key by key), presses keys and chords, pastes, taps, presses and drags the mouse, resizes the
// page's window, runs a function in the page, reads what assistive technology reads of an element
// and its accessible name, takes a picture of the page, and says what went wrong in the page:
// errors on its console, failed requests, requests to another host. Where an engine's driver
// cannot do a thing (ask for reduced motion, reach the DevTools protocol), it says so by null.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import net from "node:net";
import { existsSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

const chromiumFlags = [
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
];
// Chromium refuses to start as root with its sandbox on; the project's users are not root.
const asRoot = process.getuid?.() === 0;

export const browserNames = ["chromium", "phone", "firefox", "webkit"];

function pageRequestAllowed(url, allowedOrigin) {
    return ["data:", "blob:", "file:", allowedOrigin].some((start) => url.startsWith(start));
}

// A paste as the terminal's input gets it, made in the page: an event that carries the text.
function syntheticPaste(evaluate, text) {
    return evaluate((pasted) => {
        const data = new DataTransfer();
        data.setData("text/plain", pasted);
        const target = document.getElementById("answer");
        target.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    }, text);
}

// What a person's keys send, by the names the tests use.
const keys = { Enter: "Enter", Backspace: "Backspace", Escape: "Escape", Tab: "Tab", End: "End", Home: "Home" };

// Where on an element a fraction of its width and height is, in the page's CSS pixels.
function pointOf(box, [x, y]) {
    return [box.x + box.width * x, box.y + box.height * y];
}

const boxOf = (evaluate, selector) =>
    evaluate((chosen) => {
        const { x, y, width, height } = document.querySelector(chosen).getBoundingClientRect();
        return { x, y, width, height };
    }, selector);

// How Chromium is started: without its background traffic, which a closed network refuses.
export function chromiumOptions() {
    return { args: [...chromiumFlags, ...(asRoot ? ["--no-sandbox"] : [])] };
}

export function chromiumExecutable() {
    return onPath("chromium");
}

// A desktop as a screen reader such as Orca meets it: a display (Xvfb), a session bus with AT-SPI's
// bus on it, and an observer of what AT-SPI says of a program (atspi-observer.py, run by the Python
// that Debian's pyatspi is for, or the one in ACCIDENT_SURVEY_PYTHON), asked a command at a time.
async function accessibilityDesktop(program) {
    const display = await started("Xvfb", ["-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], /^(\d+)\n/m);
    const bus = await started("dbus-daemon", ["--session", "--nofork", "--print-address=1"], /^(unix:\S+)\n/m);
    const environment = {
        ...process.env,
        DISPLAY: `:${display.found[1]}`,
        DBUS_SESSION_BUS_ADDRESS: bus.found[1],
        GNOME_ACCESSIBILITY: "1",
    };
    const launcher = spawn("/usr/libexec/at-spi-bus-launcher", ["--launch-immediately"], { env: environment, stdio: "ignore" });
    const observer = spawn(process.env.ACCIDENT_SURVEY_PYTHON ?? "/usr/bin/python3", [new URL("atspi-observer.py", import.meta.url).pathname, program], {
        env: environment,
        stdio: ["pipe", "pipe", "inherit"],
    });
    const answers = createInterface({ input: observer.stdout })[Symbol.asyncIterator]();
    return {
        environment,
        async ask(command) {
            observer.stdin.write(`${command}\n`);
            const { value, done } = await answers.next();
            if (done) {
                throw new Error(`the AT-SPI observer ended before it answered ${command}`);
            }
            return JSON.parse(value);
        },
        close() {
            observer.stdin.end("quit\n");
            for (const child of [observer, launcher, bus.child, display.child]) {
                child.kill();
            }
        },
    };
}

async function puppeteerBrowser(name, executable, screenReader) {
    const profile = mkdtempSync(join(tmpdir(), "survey-browser-"));
    // Firefox runs on a display of its own, where AT-SPI reads it as Orca does; without a screen
    // reader, headless.
    const desktop = name === "firefox" && screenReader ? await accessibilityDesktop("Firefox") : null;
    const options =
        name === "firefox"
            ? { browser: "firefox", executablePath: executable, headless: desktop === null, userDataDir: profile, ...(desktop && { env: desktop.environment }) }
            : { executablePath: executable, headless: true, userDataDir: profile, ...chromiumOptions() };
    const browser = await puppeteer.launch(options);
    const phoneScreen = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
    return {
        async newPage(allowedOrigin) {
            const page = await browser.newPage();
            if (name === "phone") {
                await page.emulate({
                    viewport: { width: 390, height: 844, ...phoneScreen },
                    userAgent:
                        "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36",
                });
            }
            const problems = [];
            page.on("console", (message) => {
                if (message.type() === "error") {
                    problems.push(`console error: ${message.text()}`);
                }
            });
            page.on("pageerror", (error) => problems.push(`uncaught: ${error.message}`));
            page.on("requestfailed", (request) => problems.push(`failed request: ${request.url().slice(0, 80)}`));
            page.on("request", (request) => {
                if (!pageRequestAllowed(request.url(), allowedOrigin)) {
                    problems.push(`request to another host: ${request.url().slice(0, 80)}`);
                }
            });
            let dialogs = [];
            let answer = false;
            // One DevTools session for the page, made when first needed.
            let devtools = null;
            const devtoolsSession = async () => {
                if (devtools === null) {
                    devtools = await page.createCDPSession();
                    await devtools.send("Accessibility.enable");
                }
                return devtools;
            };
            // The accessibility node of the element that selector finds.
            const accessibilityNode = async (selector) => {
                const session = await devtoolsSession();
                const { root } = await session.send("DOM.getDocument", { depth: 0 });
                const { nodeId } = await session.send("DOM.querySelector", { nodeId: root.nodeId, selector });
                const { nodes } = await session.send("Accessibility.getPartialAXTree", { nodeId, fetchRelatives: false });
                return nodes[0];
            };
            page.on("dialog", async (dialog) => {
                dialogs.push(dialog.type());
                await (answer ? dialog.accept() : dialog.dismiss());
            });
            return {
                async open(url) {
                    await page.goto(url);
                    // The page's live region, if it has one, once AT-SPI has it.
                    const end = Date.now() + 10000;
                    const live = desktop !== null && (await page.evaluate(() => document.querySelector("[role=log]") !== null));
                    while (live && !(await desktop.ask("ready")) && Date.now() < end) {
                        await new Promise((resolve) => setTimeout(resolve, 100));
                    }
                },
                evaluate: (fn, ...args) => page.evaluate(fn, ...args),
                // A script's source run in the page as the driver runs its own, whatever the page's policy.
                evaluateSource: (source) => page.evaluate(source),
                async type(text) {
                    if (name === "phone") {
                        // A phone's on-screen keyboard sends its text as inserted text, not as keys.
                        await page.keyboard.sendCharacter(text);
                    } else {
                        await page.keyboard.type(text, { delay: 15 });
                    }
                },
                press: (key) => page.keyboard.press(keys[key] ?? key),
                async pressWith(modifier, key) {
                    await page.keyboard.down(modifier);
                    await page.keyboard.press(keys[key] ?? key);
                    await page.keyboard.up(modifier);
                },
                chord(letter) {
                    return this.pressWith("Control", letter);
                },
                async paste(text) {
                    if (name !== "firefox") {
                        return syntheticPaste(page.evaluate.bind(page), text);
                    }
                    // Firefox hands a page's own paste event no data: the text goes through its
                    // clipboard, and Ctrl+V pastes it.
                    await page.evaluate((pasted) => navigator.clipboard.writeText(pasted), text);
                    await page.keyboard.down("Control");
                    await page.keyboard.press("v");
                    await page.keyboard.up("Control");
                },
                async tap(selector) {
                    const box = await (await page.$(selector)).boundingBox();
                    const at = [box.x + box.width / 2, box.y + box.height / 2];
                    await (name === "phone" ? page.touchscreen.tap(...at) : page.mouse.click(...at));
                },
                // The mouse pressed at a point of the element (fractions of its size), moved to
                // another, and let go there, unless up is false.
                async drag(selector, from, to, up = true) {
                    const box = await boxOf(page.evaluate.bind(page), selector);
                    await page.mouse.move(...pointOf(box, from));
                    await page.mouse.down();
                    await page.mouse.move(...pointOf(box, to), { steps: 5 });
                    if (up) {
                        await page.mouse.up();
                    }
                },
                mouseUp: () => page.mouse.up(),
                resize: (width, height) =>
                    page.setViewport({ width, height, ...(name === "phone" ? phoneScreen : {}) }),
                // Asks for reduced motion, before the page is opened; false where the driver cannot.
                async reduceMotion() {
                    if (name === "firefox") {
                        return false;
                    }
                    await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
                    return true;
                },
                screenshot: () => page.screenshot(),
                // What AT-SPI said of the live region since the last call, where it is read.
                liveEvents: () => (desktop === null ? null : desktop.ask("log")),
                // The DevTools protocol, where the engine speaks it.
                devtools: () => (name === "firefox" ? null : devtoolsSession()),
                // The text of the element's accessibility subtree, as a screen reader gets it:
                // Chromium's accessibility tree; in Firefox, the text of the live region (the one
                // element asked for) through AT-SPI, or without a screen reader, the DOM's text.
                async spoken(selector) {
                    if (name === "firefox" && desktop === null) {
                        return page.evaluate((chosen) => document.querySelector(chosen).textContent, selector);
                    }
                    if (name === "firefox") {
                        // AT-SPI hears of a change after the page has made it: what it says once
                        // it has caught up with the page, or after three seconds.
                        const end = Date.now() + 3000;
                        for (;;) {
                            const [said, shown] = [await desktop.ask("text"), await page.evaluate((chosen) => document.querySelector(chosen).textContent, selector)];
                            if (said === shown || Date.now() > end) {
                                return said;
                            }
                            await new Promise((resolve) => setTimeout(resolve, 50));
                        }
                    }
                    // Node by node, down to the text of each: a long text's word boxes below it
                    // would take seconds to fetch.
                    const session = await devtoolsSession();
                    const texts = [];
                    const walk = async (node) => {
                        if (node.role?.value === "StaticText") {
                            texts.push(node.name?.value ?? "");
                            return;
                        }
                        const { nodes: children } = await session.send("Accessibility.getChildAXNodes", { id: node.nodeId });
                        for (const child of children) {
                            await walk(child);
                        }
                    };
                    await walk(await accessibilityNode(selector));
                    return texts.join("");
                },
                // The element's accessible name: Chromium's accessibility tree's; in Firefox,
                // AT-SPI's for the focused element, which the element asked for must be, or null
                // without a screen reader.
                async accessibleName(selector) {
                    if (name === "firefox" && desktop === null) {
                        return null;
                    }
                    if (name === "firefox") {
                        const focused = await page.evaluate((chosen) => document.activeElement === document.querySelector(chosen), selector);
                        return focused ? (await desktop.ask("focused"))[1] : `(${selector} has not the focus)`;
                    }
                    return (await accessibilityNode(selector)).name?.value ?? "";
                },
                // Leaves the page by reloading it, answering the question a page may ask first;
                // says which questions were asked.
                async leave(accept) {
                    dialogs = [];
                    answer = accept;
                    page.evaluate(() => window.location.reload()).catch(() => {});
                    await new Promise((resolve) => setTimeout(resolve, 1000));
                    return dialogs;
                },
                // Clicks the element, answering the question that the page may ask then; says
                // whether it asked one.
                async clickAnswering(selector, accept) {
                    dialogs = [];
                    answer = accept;
                    await page.click(selector);
                    await new Promise((resolve) => setTimeout(resolve, 300));
                    return dialogs.length > 0;
                },
                problems: () => problems,
                close: () => page.close(),
            };
        },
        async close() {
            await browser.close();
            desktop?.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

// The paths that match a pattern whose one wildcard is a folder's name.
function globSync(pattern) {
    const [before, after] = pattern.split("*");
    return readdirSync(before)
        .map((folder) => before + folder + after)
        .filter((path) => existsSync(path));
}

// A free TCP port on the loopback, for a server that cannot be told to pick one itself.
function freePort() {
    return new Promise((resolve, reject) => {
        const server = net.createServer();
        server.listen(0, "127.0.0.1", () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
        server.on("error", reject);
    });
}

// Starts a program and resolves once it has written a line that matches ready to its output.
function started(command, args, ready, environment) {
    return new Promise((resolve, reject) => {
        const child = spawn(command, args, { env: { ...process.env, ...environment }, stdio: ["ignore", "pipe", "pipe"] });
        let seen = "";
        const look = (data) => {
            seen += data;
            const found = seen.match(ready);
            if (found) {
                resolve({ child, found });
            }
        };
        child.stdout.on("data", look);
        child.stderr.on("data", look);
        child.on("exit", (status) => reject(new Error(`${command} ended (${status}) before it was ready: ${seen}`)));
    });
}

// The server child once it answers at url, or null if it ends first; it says nothing when ready.
async function answering(child, url) {
    let ended = false;
    child.on("exit", () => {
        ended = true;
    });
    const end = Date.now() + 10000;
    while (!ended && Date.now() < end) {
        try {
            if ((await fetch(url)).ok) {
                return child;
            }
        } catch {
            // Not listening yet.
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
    child.kill();
    return null;
}

const webDriverKeys = {
    Enter: "\uE007",
    Backspace: "\uE003",
    Escape: "\uE00C",
    Tab: "\uE004",
    Control: "\uE009",
    Shift: "\uE008",
    End: "\uE010",
    Home: "\uE011",
};

// WebKitGTK's MiniBrowser, driven by WebDriver's classic protocol over HTTP.
async function webKitBrowser() {
    const display = await started("Xvfb", ["-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], /^(\d+)\n/m);
    let driver = null;
    let base = null;
    for (let attempt = 0; driver === null; attempt++) {
        const port = await freePort();
        base = `http://127.0.0.1:${port}`;
        driver = await answering(
            spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], {
                env: { ...process.env, DISPLAY: `:${display.found[1]}` },
                stdio: "ignore",
            }),
            `${base}/status`,
        );
        // Another program took the port between the look and the start.
        if (driver === null && attempt === 2) {
            display.child.kill();
            throw new Error("WebKitWebDriver did not start");
        }
    }
    // Each call answers within its deadline, or fails naming itself: a driver that hangs would
    // hold the test to its own timeout and say nothing.
    async function call(method, path, body) {
        const response = await fetch(base + path, {
            method,
            headers: { "Content-Type": "application/json" },
            body: body === undefined ? undefined : JSON.stringify(body),
            signal: AbortSignal.timeout(30000),
        }).catch((error) => {
            throw new Error(`WebDriver ${method} ${path}: no answer (${error.name})`);
        });
        const answer = await response.json();
        if (answer.value?.error) {
            throw new Error(`WebDriver ${method} ${path}: ${answer.value.error}: ${answer.value.message}`);
        }
        return answer.value;
    }
    // WebKitGTK's own browser, which its WebDriver starts; Debian keeps it with the library.
    const [binary] = globSync("/usr/lib/*/webkit2gtk-4.1/MiniBrowser");
    const browserOptions = { binary, args: ["--automation"] };
    return {
        async newPage() {
            const capabilities = {
                alwaysMatch: { "webkitgtk:browserOptions": browserOptions, unhandledPromptBehavior: "ignore" },
            };
            // On a busy machine WebKit's WebDriver now and then never answers the start of its
            // browser; it is asked again, twice at most, each time saying so.
            let session = null;
            for (let attempt = 1; session === null; attempt++) {
                session = await call("POST", "/session", { capabilities }).catch((error) => {
                    if (attempt === 3) {
                        throw error;
                    }
                    console.log(`retry: ${error.message}; starting WebKit's browser again`);
                    return null;
                });
            }
            const at = `/session/${session.sessionId}`;
            const keyActions = (steps) => call("POST", `${at}/actions`, { actions: [{ type: "key", id: "keys", actions: steps }] });
            const pointerActions = (steps) =>
                call("POST", `${at}/actions`, {
                    actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: steps }],
                });
            const moveTo = ([x, y]) => ({ type: "pointerMove", x: Math.round(x), y: Math.round(y), duration: 0 });
            // A found element is an object whose one value is its reference.
            const element = async (selector) =>
                Object.values(await call("POST", `${at}/element`, { using: "css selector", value: selector }))[0];
            return {
                open: (url) => call("POST", `${at}/url`, { url }),
                evaluate: (fn, ...args) =>
                    call("POST", `${at}/execute/sync`, { script: `return (${fn.toString()}).apply(null, arguments)`, args }),
                evaluateSource: (source) => call("POST", `${at}/execute/sync`, { script: source, args: [] }),
                async type(text) {
                    const steps = [];
                    for (const character of text) {
                        steps.push({ type: "keyDown", value: character }, { type: "keyUp", value: character }, { type: "pause", duration: 15 });
                    }
                    await keyActions(steps);
                },
                press: (key) =>
                    keyActions([
                        { type: "keyDown", value: webDriverKeys[key] ?? key },
                        { type: "keyUp", value: webDriverKeys[key] ?? key },
                    ]),
                pressWith: (modifier, key) =>
                    keyActions([
                        { type: "keyDown", value: webDriverKeys[modifier] },
                        { type: "keyDown", value: webDriverKeys[key] ?? key },
                        { type: "keyUp", value: webDriverKeys[key] ?? key },
                        { type: "keyUp", value: webDriverKeys[modifier] },
                    ]),
                chord(letter) {
                    return this.pressWith("Control", letter);
                },
                paste(text) {
                    return syntheticPaste(this.evaluate, text);
                },
                async tap(selector) {
                    await call("POST", `${at}/element/${await element(selector)}/click`, {});
                },
                async drag(selector, from, to, up = true) {
                    const box = await boxOf(this.evaluate, selector);
                    const steps = [moveTo(pointOf(box, from)), { type: "pointerDown", button: 0 }, moveTo(pointOf(box, to))];
                    await pointerActions(up ? [...steps, { type: "pointerUp", button: 0 }] : steps);
                },
                mouseUp: () => pointerActions([{ type: "pointerUp", button: 0 }]),
                // The window made as large as gives the page that size inside it.
                async resize(width, height) {
                    const outside = await this.evaluate(() => [outerWidth - innerWidth, outerHeight - innerHeight]);
                    await call("POST", `${at}/window/rect`, { width: width + outside[0], height: height + outside[1] });
                },
                reduceMotion: async () => false,
                liveEvents: async () => null,
                screenshot: async () => Buffer.from(await call("GET", `${at}/screenshot`), "base64"),
                devtools: () => null,
                async spoken(selector) {
                    return this.evaluate((chosen) => document.querySelector(chosen).textContent, selector);
                },
                // WebKit's own accessible name of the element, as WebDriver's computed label gives it.
                async accessibleName(selector) {
                    return call("GET", `${at}/element/${await element(selector)}/computedlabel`);
                },
                // WebDriver's navigation answers a page's question before leaving itself, so whether
                // the page asks cannot be seen here.
                leave: async () => null,
                async clickAnswering(selector, accept) {
                    await this.tap(selector);
                    try {
                        await call("POST", `${at}/alert/${accept ? "accept" : "dismiss"}`, {});
                        return true;
                    } catch {
                        return false;
                    }
                },
                // Errors and requests are not reported by WebDriver's classic protocol; the page's
                // own policy (default-src 'none') refuses any request elsewhere.
                problems: () => [],
                // A browser that does not go in time is left to its driver, which ends with the test.
                close: () => call("DELETE", at).catch((error) => console.log(`note: ${error.message}`)),
            };
        },
        async close() {
            driver.kill();
            display.child.kill();
        },
    };
}

// The first of the programs found on PATH.
function onPath(...programs) {
    for (const program of programs) {
        for (const folder of (process.env.PATH ?? "").split(":")) {
            const path = join(folder, program);
            if (existsSync(path)) {
                return path;
            }
        }
    }
    throw new Error(`none of ${programs.join(", ")} is on PATH`);
}

// screenReader false leaves out what only a screen reader's view needs (Firefox's AT-SPI).
export async function openBrowser(name, { screenReader = true } = {}) {
    if (name === "webkit") {
        return webKitBrowser();
    }
    return puppeteerBrowser(name, name === "firefox" ? onPath("firefox-esr", "firefox") : chromiumExecutable(), screenReader);
}
