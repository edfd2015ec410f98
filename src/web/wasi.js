// The few calls of WASI (preview 1) that the program makes, answered by the page: its standard
// input and output are the page's terminal, and it has no environment, files or arguments.

const success = 0;
const badFileDescriptor = 8;
const illegalSeek = 70;
const characterDevice = 2;

// Thrown by proc_exit through the program's frames, so that nothing of it runs after its end.
export class ProgramExit extends Error {
    constructor(status) {
        super(`the program ended with status ${status}`);
        this.status = status;
    }
}

// The bytes that an array of WASI's iovec (a pointer and a length each) points at.
function buffers(memory, iovs, count) {
    const view = new DataView(memory.buffer);
    const found = [];
    for (let i = 0; i < count; i++) {
        const at = iovs + i * 8;
        found.push(new Uint8Array(memory.buffer, view.getUint32(at, true), view.getUint32(at + 4, true)));
    }
    return found;
}

// io.write(fd, bytes) takes what the program writes to 1 and 2; io.read(size) gives at most size
// bytes of standard input, an empty array at its end, or a promise when none has come yet, which
// asyncify waits for before the call is made again.
export function wasiImports(memoryOf, io) {
    return {
        environ_sizes_get(countAt, sizeAt) {
            const view = new DataView(memoryOf().buffer);
            view.setUint32(countAt, 0, true);
            view.setUint32(sizeAt, 0, true);
            return success;
        },
        environ_get() {
            return success;
        },
        fd_close(fd) {
            return fd <= 2 ? success : badFileDescriptor;
        },
        fd_fdstat_get(fd, statAt) {
            if (fd > 2) {
                return badFileDescriptor;
            }
            const view = new DataView(memoryOf().buffer);
            view.setUint8(statAt, characterDevice);
            view.setUint16(statAt + 2, 0, true);
            view.setBigUint64(statAt + 8, 0n, true);
            view.setBigUint64(statAt + 16, 0n, true);
            return success;
        },
        fd_seek() {
            return illegalSeek;
        },
        fd_write(fd, iovs, count, writtenAt) {
            if (fd !== 1 && fd !== 2) {
                return badFileDescriptor;
            }
            let written = 0;
            for (const bytes of buffers(memoryOf(), iovs, count)) {
                io.write(fd, bytes.slice());
                written += bytes.length;
            }
            new DataView(memoryOf().buffer).setUint32(writtenAt, written, true);
            return success;
        },
        fd_read(fd, iovs, count, readAt) {
            if (fd !== 0) {
                return badFileDescriptor;
            }
            const targets = buffers(memoryOf(), iovs, count);
            const room = targets.reduce((sum, bytes) => sum + bytes.length, 0);
            const input = io.read(room);
            if (input instanceof Promise) {
                return input;
            }
            let copied = 0;
            for (const bytes of targets) {
                const part = input.subarray(copied, copied + bytes.length);
                bytes.set(part);
                copied += part.length;
            }
            new DataView(memoryOf().buffer).setUint32(readAt, copied, true);
            return success;
        },
        proc_exit(status) {
            throw new ProgramExit(status);
        },
    };
}
