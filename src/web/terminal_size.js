// The terminal's size for the room it has: as many columns as fit its width, so that no line is
// cut and nothing scrolls sideways (80 at most, as a console has, and 20 at the least), and as
// many rows as fit the height left above the answer field (24 at most, 4 at the least). cell is
// the size of one character cell, all in CSS pixels.
export function terminalSize({ cell, width, height }) {
    const within = (low, value, high) => Math.max(low, Math.min(high, Math.floor(value)));
    return { cols: within(20, width / cell.width, 80), rows: within(4, height / cell.height, 24) };
}
