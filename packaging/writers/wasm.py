"""WebAssembly modules' custom sections, which carry what a module holds besides its code: a
custom section is the byte 0, its size as a LEB128 number, then its name (its own size, then its
UTF-8 bytes) and its bytes."""


class BadModule(Exception):
    pass


MAGIC = b"\0asm\1\0\0\0"


def leb128(number):
    encoded = bytearray()
    while True:
        byte = number & 0x7F
        number >>= 7
        encoded.append(byte | (0x80 if number else 0))
        if not number:
            return bytes(encoded)


def read_leb128(data, at):
    number = shift = 0
    while True:
        if at >= len(data):
            raise BadModule("a size runs past the module's end")
        byte = data[at]
        number |= (byte & 0x7F) << shift
        at += 1
        shift += 7
        if not byte & 0x80:
            return number, at


def custom_section(name, content):
    named = leb128(len(name.encode())) + name.encode() + content
    return b"\0" + leb128(len(named)) + named


def sections(data):
    """The module's sections as (id, name or None, content), name and content being a custom
    section's own."""
    if not data.startswith(MAGIC):
        raise BadModule("not a WebAssembly module")
    found = []
    at = len(MAGIC)
    while at < len(data):
        kind = data[at]
        size, start = read_leb128(data, at + 1)
        end = start + size
        if end > len(data):
            raise BadModule("a section runs past the module's end")
        if kind == 0:
            length, name_start = read_leb128(data, start)
            found.append((kind, data[name_start:name_start + length].decode(), data[name_start + length:end]))
        else:
            found.append((kind, None, data[start:end]))
        at = end
    return found


def custom_sections(data):
    return {name: content for kind, name, content in sections(data) if kind == 0}


def with_custom_sections(data, added):
    """The module with added, a dict of name and content, at its end."""
    sections(data)
    return data + b"".join(custom_section(name, content) for name, content in added.items())
