// Lets the program's blocking calls (reading standard input, waiting for a key) wait for the person
// without blocking the page. The program is built with binaryen's asyncify: a call that has to wait
// unwinds the program's stack into a buffer and returns to the browser's event loop; once what it
// waited for has come, the stack is wound back and the same call is made again, and now answers.

const stackSize = 64 * 1024;

// Wraps an import so that a promise it returns suspends the program until it settles. run() then
// runs the program's _start to its end and resolves with what ended it: the status that the
// program exited with (caught by exited), or what a promise settled with that stop() says ends
// the run without resuming the program (a signal).
export function asyncified() {
    let instance = null;
    let stack = 0;
    let pending = null;
    let rewinding = false;

    function wrap(call) {
        return (...args) => {
            if (rewinding) {
                instance.exports.asyncify_stop_rewind();
                rewinding = false;
            }
            const answer = call(...args);
            if (!(answer instanceof Promise)) {
                return answer;
            }
            if (stack === 0) {
                // Asked for here, from inside the program: its C library is set up only once it runs.
                stack = instance.exports.malloc(stackSize);
            }
            const view = new DataView(instance.exports.memory.buffer);
            view.setUint32(stack, stack + 8, true);
            view.setUint32(stack + 4, stack + stackSize, true);
            pending = answer;
            instance.exports.asyncify_start_unwind(stack);
            return 0;
        };
    }

    async function run(started, exited, stop) {
        instance = started;
        for (;;) {
            try {
                instance.exports._start();
            } catch (error) {
                const status = exited(error);
                if (status === undefined) {
                    throw error;
                }
                return { status };
            }
            if (pending === null) {
                return { status: 0 };
            }
            instance.exports.asyncify_stop_unwind();
            const settled = await pending;
            pending = null;
            if (stop(settled)) {
                return settled;
            }
            instance.exports.asyncify_start_rewind(stack);
            rewinding = true;
        }
    }

    return { wrap, run };
}
