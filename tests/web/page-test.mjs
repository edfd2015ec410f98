// Usage: node page-test.mjs BROWSER ORIGIN PAGE.html LINUX_PROGRAM
// The survey's web page as a person uses it, in BROWSER (chromium, phone, firefox or webkit),
// opened from disk (ORIGIN file) or from a static server on 127.0.0.1 (ORIGIN server): with the
// keyboard alone, zoomed in, with a screen reader, with a phone's keyboard. What the page's screen
// reader text holds is compared byte for byte with what LINUX_PROGRAM, the Linux program, shows at
// a terminal for the same answers: its own output, with each answer echoed where the terminal
// echoes it. Each case opens the page anew; the first difference fails it, showing both texts.
// No case waits longer than its deadline.
import { spawnSync } from "node:child_process";
import { createReadStream, existsSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import { basename, dirname, join } from "node:path";
import { sampleText } from "./texts.mjs";

// The browser driver and the accessibility checker come from npm, as package-lock.json pins them;
// a source archive holds neither, so where they are missing the test says so and is skipped.
const drivers = ["puppeteer-core/package.json", "axe-core/axe.min.js"];
const missing = drivers.filter((file) => !existsSync(new URL(`../../node_modules/${file}`, import.meta.url)));
if (missing.length > 0) {
    const names = missing.map((file) => file.split("/")[0]).join(" and ");
    console.log(`skipped: the page's browser tests need npm's ${names}, not installed here: run npm ci --ignore-scripts at the project's root`);
    process.exit(77);
}
const { openBrowser } = await import("./browsers.mjs");

const [browserName, origin, pagePath, linuxProgram] = process.argv.slice(2);
const answers = ["4", "abc", "-2", "1", "1", "6", "3"];
// The closing prompt, which the Linux program shows only at a terminal.
const keyPrompt = sampleText("key-prompt");
const deadline = 15000;
const axeSource = readFileSync(new URL("../../node_modules/axe-core/axe.min.js", import.meta.url), "utf8");

if (!existsSync(linuxProgram ?? "")) {
    console.error(`page-test.mjs: the Linux program ${JSON.stringify(linuxProgram)} is not there: build it first`);
    process.exit(2);
}

// What the Linux program writes for the lines of input, its standard output then its error.
function linuxRun(input) {
    const run = spawnSync(linuxProgram, [], { input, encoding: "utf8", timeout: 10000 });
    return { out: run.stdout, err: run.stderr, status: run.status };
}

// The screen of a terminal where lines were given at the program's questions: each delivery a
// list of lines that came at once (typed, or pasted), echoed together after the question that
// was being asked then; the program answers each of them with a question of its own.
function screenOf(out, deliveries) {
    const parts = out.split(/(?<=: )/);
    let next = 0;
    let skip = 0;
    return parts
        .map((part) => {
            if (!part.endsWith(": ")) {
                return part;
            }
            if (skip > 0) {
                skip--;
                return part;
            }
            if (next >= deliveries.length) {
                return part;
            }
            const lines = deliveries[next++];
            skip = lines.length - 1;
            return part + lines.map((line) => `${line}\n`).join("");
        })
        .join("");
}

const typedScreen = (out, typed) => screenOf(out, typed.map((line) => [line]));

// The text up to the end of the nth question (counted from 1).
function throughQuestion(text, n) {
    let at = 0;
    for (let i = 0; i < n; i++) {
        at = text.indexOf(": ", at) + 2;
    }
    return text.slice(0, at);
}

function difference(expected, got) {
    let at = 0;
    while (at < expected.length && expected[at] === got[at]) {
        at++;
    }
    return `they part at offset ${at}\n  expected: ${JSON.stringify(expected)}\n  got:      ${JSON.stringify(got)}`;
}

class CaseFailed extends Error {}

function expectEqual(what, expected, got) {
    const same = typeof expected === "string" ? expected === got : JSON.stringify(expected) === JSON.stringify(got);
    if (!same) {
        throw new CaseFailed(
            typeof expected === "string" && typeof got === "string"
                ? `${what}: ${difference(expected, got)}`
                : `${what}:\n  expected: ${JSON.stringify(expected)}\n  got:      ${JSON.stringify(got)}`,
        );
    }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The policies that a host may serve the page with, by the path it is asked for under.
const policies = {
    "/strict/": "default-src 'self'",
    "/no-webassembly/": "default-src 'none'; script-src 'unsafe-inline' data: blob:; style-src 'unsafe-inline'",
};

// The page's server, where ORIGIN is server: it serves the page, under a policy's path with that
// policy, and keeps every path asked for.
async function startServer() {
    const asked = [];
    const page = basename(pagePath);
    const server = createServer((request, response) => {
        asked.push(request.url);
        const under = Object.keys(policies).find((path) => request.url === `${path}${page}`);
        if (request.url !== `/${page}` && under === undefined) {
            response.writeHead(404).end();
            return;
        }
        const policy = under === undefined ? {} : { "Content-Security-Policy": policies[under] };
        response.writeHead(200, { "Content-Type": "text/html; charset=utf-8", ...policy });
        createReadStream(join(dirname(pagePath), page)).pipe(response);
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    return { server, asked, origin: `http://127.0.0.1:${server.address().port}` };
}

// What the page shows, read in the page: the terminal's rows, the layout of what matters.
function pageLayout() {
    const rect = (element) => {
        const { left, top, right, bottom } = element.getBoundingClientRect();
        return { left, top, right, bottom };
    };
    const inView = ({ left, top, right, bottom }) =>
        left >= 0 && top >= 0 && right <= window.innerWidth + 0.5 && bottom <= window.innerHeight + 0.5;
    const rows = [...document.querySelectorAll("#terminal .xterm-rows > div")];
    const whole = rows.map((row) => row.textContent.replace(/\u00a0/g, " "));
    const texts = whole.map((text) => text.trimEnd());
    const lastRow = texts.findLastIndex((text) => text !== "");
    const label = document.getElementById("question");
    const labelBox = rect(label);
    const onTop = document.elementFromPoint((labelBox.left + labelBox.right) / 2, (labelBox.top + labelBox.bottom) / 2);
    return {
        sideways: document.documentElement.scrollWidth - window.innerWidth,
        rows: texts,
        // The rows one after another, so that a line wrapped onto the next row reads whole.
        joined: whole.join(""),
        lastRowInView: lastRow >= 0 && inView(rect(rows[lastRow])),
        labelInView: inView(labelBox) && label.contains(onTop),
        fieldInView: inView(rect(document.getElementById("answer"))),
    };
}

async function main() {
    const served = origin === "server" ? await startServer() : null;
    const url = served ? `${served.origin}/${basename(pagePath)}` : `file://${pagePath}`;
    const browser = await openBrowser(browserName);
    const failures = [];
    const phone = browserName === "phone";
    const desktop = !phone;

    // A case: steps on a page opened at at, after before(page), which says whether the driver can
    // do what the case needs; what goes wrong in the page fails it, unless the case expects it.
    async function onPage(name, steps, { at = url, before = async () => true, problemsExpected = false } = {}) {
        const page = await browser.newPage(served ? served.origin : "file:");
        const spoken = () => page.spoken("#transcript");
        const status = () => page.evaluate(() => document.getElementById("status").textContent);
        const region = () => page.evaluate(() => document.getElementById("transcript").textContent);
        // Waits on the region's text, which is quick to read; what a screen reader gets is
        // compared once the wait is over. Resolves with what a screen reader then gets.
        async function waitFor(what, test) {
            const end = Date.now() + deadline;
            for (;;) {
                const text = await region();
                if (await test(text)) {
                    return spoken();
                }
                if (Date.now() > end) {
                    throw new CaseFailed(`waited ${deadline} ms for ${what}; the page reads ${JSON.stringify(text)}`);
                }
                await sleep(50);
            }
        }
        // The Linux program's dialogue for the answers typed one by one, up to the end of its nth
        // question, is what a screen reader gets.
        async function spokenThrough(typed, n) {
            const screen = throughQuestion(typedScreen(linuxRun(typed.map((line) => `${line}\n`).join("")).out, typed), n);
            expectEqual("the screen reader's text", screen, await waitFor(`question ${n}`, (t) => t.length >= screen.length));
        }
        const questions = (text) => text.split(": ").length - 1;
        const asked = (number) =>
            waitFor(`question ${number}`, (shown) => questions(shown) >= number && shown.endsWith(": "));
        // Types an answer and Enter once its question is there, as a person does.
        async function answer(text, number) {
            await asked(number + 1);
            await page.type(text);
            await page.press("Enter");
        }
        async function statusBecomes(expected) {
            const end = Date.now() + deadline;
            while ((await status()) !== expected) {
                if (Date.now() > end) {
                    throw new CaseFailed(`the page's status: ${difference(expected, await status())}`);
                }
                await sleep(50);
            }
        }
        const field = () => page.evaluate(() => document.getElementById("answer").value);
        // The page's layout once test(layout) holds, or as it is after the deadline: the terminal
        // is drawn on its next frame, and a window takes its new size in its own time.
        async function layoutWhere(test) {
            const end = Date.now() + deadline;
            for (;;) {
                const layout = await page.evaluate(pageLayout);
                if (test(layout) || Date.now() > end) {
                    return layout;
                }
                await sleep(50);
            }
        }
        // The answer field's accessible name: the engine's own, where its driver gives it, else
        // what its label says.
        const fieldName = async () =>
            (await page.accessibleName("#answer")) ??
            page.evaluate(() => document.getElementById("answer").labels[0].textContent.trim());
        const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
        const paste = (text) => page.paste(text);
        // axe-core's findings on the page as it is now, of every rule that it runs by default.
        async function accessible(when) {
            await page.evaluate(() => window.axe !== undefined || null).then((has) => has || page.evaluateSource(axeSource));
            const found = await page.evaluate(async () => {
                const { violations } = await window.axe.run(document);
                return violations.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target.join(" ")).join(", ")}`);
            });
            expectEqual(`axe-core's violations ${when}`, [], found);
        }
        try {
            if (!(await before(page))) {
                console.log(`skipped ${name}: this driver cannot`);
                return;
            }
            await page.open(at);
            if (phone && at === url) {
                // A tap on the terminal gives the answer field the focus, which opens a phone's keyboard.
                await asked(1);
                await page.evaluate(() => document.activeElement.blur());
                await page.tap("#terminal");
                expectEqual("what has the focus after a tap on the terminal", "answer", await focused());
            }
            await steps({ page, spoken, spokenThrough, status, statusBecomes, waitFor, asked, answer, paste, field, fieldName, focused, accessible, layoutWhere });
            const problems = page.problems();
            if (problems.length > 0 && !problemsExpected) {
                throw new CaseFailed(problems.join("\n"));
            }
            console.log(`ok ${name}`);
        } catch (error) {
            failures.push(`${name}: ${error instanceof CaseFailed ? error.message : error.stack}`);
            console.log(`FAILED ${name}`);
        } finally {
            await page.close();
        }
    }

    const complete = linuxRun(answers.map((line) => `${line}\n`).join(""));
    const firstQuestion = throughQuestion(complete.out, 1);
    const endKey = async (page) => (phone ? page.tap("#terminal") : page.press("x"));

    await onPage("the seven answers typed, the wait, a key", async (on) => {
        const { page, spoken, status, statusBecomes, answer, asked, waitFor, accessible, fieldName } = on;
        // What the live region does from here on, other than gain a line: nothing, or it fails.
        await page.evaluate(() => {
            const region = document.getElementById("transcript");
            window.regionChanges = [];
            new MutationObserver((records) => {
                for (const { type, target, removedNodes } of records) {
                    if (type !== "childList" || target !== region || removedNodes.length > 0) {
                        window.regionChanges.push(`${type} of ${target.nodeName}, ${removedNodes.length} removed`);
                    }
                }
            }).observe(region, { childList: true, subtree: true, characterData: true, attributes: true });
        });
        const asking = (region) => region.slice(region.lastIndexOf("\n") + 1).trim();
        await asked(1);
        await page.liveEvents();
        for (const [number, text] of answers.entries()) {
            const before = await asked(number + 1);
            if (number < 2) {
                expectEqual(`the answer field's name at question ${number + 1}`, asking(before), await fieldName());
                expectEqual("the offer to start again, while the survey runs", true, await page.evaluate(() => document.getElementById("again").hidden));
            }
            if (number === 0) {
                await accessible("at the first question");
                expectEqual("the button that sends the answer", "Enter", await page.evaluate(() => document.querySelector("#answering button").textContent));
            }
            await answer(text, number);
            if (number === 1) {
                await waitFor("the refusal", (t) => t.includes(sampleText("not-a-number")) && t.endsWith(": "));
                await accessible("after a refusal");
            }
        }
        const report = typedScreen(complete.out, answers) + keyPrompt;
        expectEqual("the screen reader's text at the wait", report, await waitFor("the closing prompt", (t) => t.endsWith(keyPrompt)));
        await accessible("at the closing wait");
        expectEqual("the answer field's name at the closing wait", keyPrompt.trim(), await fieldName());
        await sleep(700);
        expectEqual("the status while the wait holds", "The survey is running.", await status());
        expectEqual("the screen reader's text while the wait holds", report, await spoken());
        await endKey(page);
        await statusBecomes("The survey has ended with status 0.");
        expectEqual("the screen reader's text after the key", `${report}\n`, await spoken());
        expectEqual("what was done to the live region but add lines", [], await page.evaluate(() => window.regionChanges));
        const lines = [...report.split(/(?<=\n|: )/), "\n"];
        expectEqual(
            "the live region's lines, each added once as it came",
            lines,
            await page.evaluate(() => [...document.getElementById("transcript").children].map((line) => line.textContent)),
        );
        // What AT-SPI told a screen reader of the region after the first question, where it is read.
        const events = await page.liveEvents();
        if (events !== null) {
            expectEqual("AT-SPI's events of the live region but lines added", [], events.filter(([type]) => !/:(add|insert)/.test(type)));
            expectEqual("the lines that AT-SPI told of as added", lines.slice(1), events.filter(([type]) => type.includes(":add")).map(([, text]) => text));
        }
        await accessible("after the end");
        expectEqual("the offer to start again", "Start the survey again", await page.evaluate(() => document.getElementById("again").textContent));
        expectEqual("text of the page's own measuring, shown", false, await page.evaluate(() => document.body.innerText.includes("0000000000")));
        if (desktop) {
            // With the keyboard alone: Tab goes on to the offer to start again.
            await page.press("Tab");
            expectEqual("what has the focus after Tab", "again", await on.focused());
        }
        expectEqual("a second start, refused", true, await page.clickAnswering("#again", false));
        expectEqual("the dialogue and report, still there", `${report}\n`, await spoken());
        expectEqual("a second start, accepted", true, await page.clickAnswering("#again", true));
        await waitFor("the first question again", (t) => t === firstQuestion);
        expectEqual("the offer to start again, once started again", true, await page.evaluate(() => document.getElementById("again").hidden));
        expectEqual("the terminal's rows after starting again", [firstQuestion.trimEnd()], (await page.evaluate(pageLayout)).rows.filter((row) => row !== ""));
    });

    if (desktop) {
        await onPage("Tab and Shift+Tab at a question, and every control reached, its focus shown", async ({ page, asked, focused, spokenThrough }) => {
            await asked(1);
            const reached = [];
            for (let press = 0; press < 2; press++) {
                await page.press("Tab");
                reached.push(await page.evaluate(() => {
                    const element = document.activeElement;
                    const style = getComputedStyle(element);
                    return `${element.id || element.tagName} ${style.outlineStyle !== "none" && style.outlineWidth !== "0px" ? "shown" : "not shown"}`;
                }));
            }
            expectEqual("what Tab reaches from the answer field, and whether its focus shows", ["BUTTON shown", "SUMMARY shown"], reached);
            await page.pressWith("Shift", "Tab");
            await page.pressWith("Shift", "Tab");
            expectEqual("what has the focus after Shift+Tab twice", "answer", await focused());
            await page.type("4");
            await page.press("Enter");
            await spokenThrough(["4"], 2);
        });
    }

    await onPage("Ctrl+D at the first question", async ({ page, statusBecomes, asked, spoken }) => {
        const ended = linuxRun("");
        await asked(1);
        await page.chord("d");
        await statusBecomes(`The survey has ended with status ${ended.status}.`);
        expectEqual("the screen reader's text", ended.out + ended.err, await spoken());
    });

    await onPage("Ctrl+D on a line with text, then on the empty line", async ({ page, statusBecomes, asked, waitFor, spoken }) => {
        const ended = linuxRun("4");
        await asked(1);
        await page.type("4");
        await page.chord("d");
        // The program has the 4, and reads on for the rest of its line.
        await waitFor("the 4 echoed", (t) => t.endsWith(": 4"));
        await page.chord("d");
        await statusBecomes(`The survey has ended with status ${ended.status}.`);
        expectEqual("the screen reader's text", ended.out.replace(": ", ": 4") + ended.err, await spoken());
    });

    await onPage("Ctrl+U and Backspace, then Ctrl+C at the second question", async ({ page, statusBecomes, answer, asked, spoken }) => {
        await answer("", 0);
        await page.type("77");
        await page.chord("u");
        await page.type("45");
        await page.press("Backspace");
        await page.press("Enter");
        await asked(3);
        await page.type("12");
        await page.chord("c");
        await statusBecomes("The survey has ended: it was stopped by SIGINT, status 130.");
        const screen = throughQuestion(typedScreen(linuxRun("\n4\n").out, ["", "4"]), 3) + "12^C\n";
        expectEqual("the screen reader's text", screen, await spoken());
        await sleep(500);
        expectEqual("the screen reader's text once more", screen, await spoken());
    });

    await onPage("Ctrl+\\ at a question", async ({ page, statusBecomes, asked, spoken }) => {
        await asked(1);
        await page.type("7");
        await page.chord("\\");
        await statusBecomes("The survey has ended: it was stopped by SIGQUIT, status 131.");
        expectEqual("the screen reader's text", `${firstQuestion}7^\\\n`, await spoken());
    });

    await onPage("Ctrl+H, Escape and Ctrl+J in an answer", async ({ page, asked, field, spokenThrough }) => {
        await asked(1);
        await page.type("45");
        await page.chord("h");
        await page.press("Escape");
        await page.type("6");
        expectEqual("the answer field after 45, Ctrl+H, Escape, 6", "46", await field());
        await page.chord("j");
        await spokenThrough(["46"], 2);
    });

    await onPage("😀, 🇫🇷 and a combining accent, each taken back by one Backspace", async ({ page, asked, field, spokenThrough }) => {
        await asked(1);
        for (const character of ["😀", "🇫🇷", "e\u0301"]) {
            await page.type(`5${character}`);
            await page.press("Backspace");
            expectEqual(`the answer field after 5, ${character} and Backspace`, "5", await field());
            await page.press("Backspace");
        }
        await page.type("5");
        await page.press("Enter");
        await asked(2);
        await page.type("😀");
        await page.press("Enter");
        await spokenThrough(["5", "😀"], 3);
    });

    await onPage("Ctrl+C with text selected copies it; without, it stops the survey", async ({ page, asked, field, status, statusBecomes, spoken }) => {
        await asked(1);
        await page.type("12");
        await page.evaluate(() => document.getElementById("answer").select());
        await page.chord("c");
        await page.press("End");
        await page.chord("v");
        expectEqual("the answer field after 12 was copied and pasted after itself", "1212", await field());
        await page.chord("u");
        if (desktop) {
            // "How many" from the terminal's first row, selected with the mouse.
            await page.drag("#terminal .xterm-rows > div", [0, 0.5], [8.5 / 80, 0.5]);
            await page.chord("c");
            await page.chord("v");
            expectEqual("the answer field after the terminal's selection was copied and pasted", "How many", (await field()).trim());
            await page.chord("u");
        }
        await sleep(300);
        expectEqual("the status after copying", "The survey is running.", await status());
        await page.chord("c");
        await statusBecomes("The survey has ended: it was stopped by SIGINT, status 130.");
        expectEqual("the screen reader's text", `${firstQuestion}^C\n`, await spoken());
    });

    await onPage("all seven answers pasted at once", async ({ page, asked, paste, statusBecomes, status, waitFor }) => {
        await asked(1);
        await paste(answers.join("\n") + "\n");
        const report = screenOf(complete.out, [answers]) + keyPrompt;
        expectEqual("the screen reader's text", report, await waitFor("the closing prompt", (t) => t.endsWith(keyPrompt)));
        await sleep(500);
        expectEqual("the status while the wait holds", "The survey is running.", await status());
        if (desktop) {
            // A press of the mouse on the terminal starts a selection; only a whole tap is a key.
            await page.drag("#terminal", [0.1, 0.1], [0.3, 0.1], false);
            await sleep(300);
            expectEqual("the status while the mouse is held down", "The survey is running.", await status());
            await page.mouseUp();
        } else {
            await endKey(page);
        }
        await statusBecomes("The survey has ended with status 0.");
    });

    await onPage("the seven answers and one more line pasted: that line ends the wait", async ({ asked, paste, statusBecomes, spoken }) => {
        await asked(1);
        await paste([...answers, "x"].join("\n") + "\n");
        await statusBecomes("The survey has ended with status 0.");
        expectEqual("the screen reader's text", `${screenOf(complete.out, [[...answers, "x"]])}${keyPrompt}\n`, await spoken());
    });

    await onPage("controls pasted, a line of 1,023 digits, and a line with two line ends", async ({ page, asked, paste, waitFor }) => {
        const controls = "4\t5\x1b6\u0080~";
        const digits = "9".repeat(1023);
        await asked(1);
        await paste(`${controls}\n`);
        await asked(2);
        await paste(digits);
        await page.press("Enter");
        await asked(3);
        await paste("4\n\n");
        const run = linuxRun(`${controls}\n${digits}\n4\n\n`);
        const screen = throughQuestion(screenOf(run.out, [["4\t5^[6\u0080~"], [digits], ["4", ""]]), 5);
        expectEqual("the screen reader's text", screen, await waitFor("the fifth question", (t) => t.length >= screen.length));
    });

    await onPage("an answer of 100,000 digits", async ({ asked, paste, spokenThrough }) => {
        await asked(1);
        const long = "9".repeat(100000);
        const pasted = Date.now();
        await paste(`${long}\n`);
        // Refused, and asked again: the program's output up to the end of the second question.
        await spokenThrough([long], 2);
        // A page that took longer would have stopped answering the person in the meantime.
        const took = Date.now() - pasted;
        expectEqual("whether the question came again within 5 s", true, took < 5000 || `after ${took} ms`);
    });

    // The page at any size: narrowed from a wide window, opened at 400 % zoom of a 1280 × 1024
    // screen (320 × 256 CSS pixels), and on the phone as it is.
    const fitting = (layout) =>
        layout.sideways <= 0 && layout.labelInView && layout.fieldInView && layout.lastRowInView;
    const fits = (layout, when) => {
        expectEqual(`pixels of sideways scrolling ${when}`, 0, Math.max(0, layout.sideways));
        expectEqual(`the question being answered, wholly in view ${when}`, { label: true, field: true, row: true }, { label: layout.labelInView, field: layout.fieldInView, row: layout.lastRowInView });
    };
    if (desktop) {
        await onPage("opened at 1280 pixels, then narrowed to 320", async ({ page, asked, answer, layoutWhere }) => {
            await asked(1);
            const wide = await layoutWhere((layout) => layout.rows[0] !== "");
            expectEqual("the terminal's first row at 1280 pixels", firstQuestion.trimEnd(), wide.rows[0]);
            await page.resize(320, 700);
            const second = throughQuestion(complete.out, 2).slice(firstQuestion.length);
            let layout = await layoutWhere((shown) => fitting(shown) && shown.joined.includes(firstQuestion));
            fits(layout, "at 320 pixels");
            expectEqual("the first question, whole on the terminal's rows", true, layout.joined.includes(firstQuestion));
            await answer("4", 0);
            await asked(2);
            layout = await layoutWhere((shown) => fitting(shown) && shown.joined.includes(second));
            fits(layout, "at the second question");
            expectEqual("the second question, whole", true, layout.joined.includes(second));
        }, { before: async (page) => (await page.resize(1280, 800), true) });
    }
    await onPage(phone ? "the phone, answered, its keyboard opened at the third question" : "opened at 320 × 256, answered", async ({ page, asked, answer, layoutWhere }) => {
        for (const [number, text] of answers.entries()) {
            if (phone && number === 2) {
                // The keyboard takes the lower half of the screen.
                await page.resize(390, 420);
            }
            await asked(number + 1);
            fits(await layoutWhere(fitting), `at question ${number + 1}`);
            await answer(text, number);
        }
    }, { before: async (page) => (desktop ? (await page.resize(320, 256), true) : true) });

    await onPage("reduced motion: nothing on the idle page changes for three seconds", async ({ page, asked }) => {
        await asked(1);
        await sleep(500);
        const first = await page.screenshot();
        await sleep(3000);
        expectEqual("whether the page looks the same three seconds on", true, first.equals(await page.screenshot()));
    }, { before: (page) => page.reduceMotion() });

    if (phone) {
        await onPage("an Android keyboard's input method", async ({ page, asked, waitFor }) => {
            const devtools = await page.devtools();
            const key = (type, code, name) => devtools.send("Input.dispatchKeyEvent", { type, windowsVirtualKeyCode: code, key: name, code: name });
            // What a keyboard's input method sends: each change behind a key of code 229.
            const viaMethod = async (call, parameters) => {
                await key("rawKeyDown", 229, "Unidentified");
                await devtools.send(call, parameters);
                await key("keyUp", 229, "Unidentified");
            };
            const compose = (text, replacing = {}) =>
                viaMethod("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length, ...replacing });
            const commit = (text) => viaMethod("Input.insertText", { text });
            const enter = async () => {
                await key("rawKeyDown", 13, "Enter");
                await devtools.send("Input.dispatchKeyEvent", { type: "char", text: "\r", key: "Enter" });
                await key("keyUp", 13, "Enter");
            };
            const backspace = async () => {
                await key("rawKeyDown", 8, "Backspace");
                await key("keyUp", 8, "Backspace");
            };
            // Each answer as the person saw it when they pressed Enter, after the keyboard's steps.
            const steps = [
                ["1", async () => commit("1")],
                ["teh", async () => (await compose("t"), await compose("te"), await compose("teh"), await commit("teh"))],
                ["teh", async () => (await compose("t"), await compose("te"), await compose("teh"), await commit("teh"))],
                ["word ", async () => (await compose("wo"), await commit("word "))],
                ["the ", async () => (await commit("teh "), await compose("the", { replacementStart: 0, replacementEnd: 3 }), await commit("the"))],
                ["there ", async () => (await commit("teh "), await compose("there", { replacementStart: 0, replacementEnd: 3 }), await commit("there"))],
                ["te", async () => (await compose("t"), await compose("tes"), await compose("te"), await commit("te"))],
                ["2", async () => (await commit("23"), await backspace())],
                ["45", async () => (await compose("4"), await compose("45"))],
                // The input method's own Enter, which commits the word it composes: not the answer's.
                ["78", async () => (await compose("78"), await key("rawKeyDown", 229, "Enter"), await devtools.send("Input.insertText", { text: "78" }), await key("keyUp", 229, "Enter"))],
                ["6", async () => commit("6")],
            ];
            for (const [number, [, typing]] of steps.entries()) {
                await asked(number + 1);
                await typing();
                await enter();
            }
            const typed = steps.map(([shown]) => shown);
            const screen = typedScreen(linuxRun(typed.map((line) => `${line}\n`).join("")).out, typed) + keyPrompt;
            expectEqual("the screen reader's text", screen, await waitFor("the closing prompt", (t) => t.endsWith(keyPrompt)));
        });
    }

    await onPage("leaving in the middle of the survey", async ({ page, answer, asked, spoken }) => {
        await answer("4", 0);
        await asked(2);
        const before = await spoken();
        const questionsAsked = await page.leave(false);
        if (questionsAsked === null) {
            console.log("note: this driver cannot see whether leaving asks first");
            return;
        }
        expectEqual("the questions asked on leaving", JSON.stringify(["beforeunload"]), JSON.stringify(questionsAsked));
        expectEqual("the screen reader's text after staying", before, await spoken());
    });

    if (served) {
        // Where the policy keeps the page from running, it says so; an engine that does not hold
        // WebAssembly to the policy runs the survey.
        for (const [path, policy] of Object.entries(policies)) {
            await onPage(`served with the policy ${policy}`, async ({ page }) => {
                await sleep(1500);
                const [said, shown] = await page.evaluate(() => [
                    document.getElementById("status").textContent,
                    document.getElementById("transcript").textContent,
                ]);
                const outcome = said.startsWith("The survey cannot start here") ? "cannot start" : `${said} ${shown}`;
                const running = `The survey is running. ${firstQuestion}`;
                expectEqual("what the page says", outcome === running ? running : "cannot start", outcome);
            }, { at: `${served.origin}${path}${basename(pagePath)}`, problemsExpected: true });
        }
    }

    await browser.close();
    if (served) {
        served.server.close();
        const pages = [`/${basename(pagePath)}`, ...Object.keys(policies).map((path) => `${path}${basename(pagePath)}`)];
        const others = served.asked.filter((path) => !pages.includes(path));
        if (others.length > 0) {
            failures.push(`the page asked its server for more than itself: ${others.join(", ")}`);
        }
    }
    for (const failure of failures) {
        console.log(`\n${failure}`);
    }
    process.exitCode = failures.length > 0 ? 1 : 0;
}

await main();
