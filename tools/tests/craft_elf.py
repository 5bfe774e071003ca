#!/usr/bin/env python3
"""Copies an ELF file with its section or ELF headers changed in a way the
loader does not see, so that the copy runs as the original does.

usage: craft_elf.py CHANGE INPUT OUTPUT
  shrink-dynsym   the .dynsym section header shrunk to its first entry
  nobits          every loaded section but the notes typed SHT_NOBITS, as
                  in a separate debug file
  em486           e_machine EM_486 (6), which the kernel takes for i386
"""
import struct
import sys

SHT_NOTE, SHT_NOBITS, SHT_DYNSYM = 7, 8, 11
SHF_ALLOC = 2


def sections(data):
    is64 = data[4] == 2
    order = "<" if data[5] == 1 else ">"
    if is64:
        shoff, = struct.unpack_from(order + "Q", data, 0x28)
        shentsize, shnum = struct.unpack_from(order + "HH", data, 0x3A)
    else:
        shoff, = struct.unpack_from(order + "I", data, 0x20)
        shentsize, shnum = struct.unpack_from(order + "HH", data, 0x2E)
    for index in range(shnum):
        at = shoff + index * shentsize
        if is64:
            _, kind, flags, _, _, _, _, _, _, entsize = struct.unpack_from(
                order + "IIQQQQIIQQ", data, at)
            yield at, kind, flags, entsize, at + 0x20, "Q"
        else:
            _, kind, flags, _, _, _, _, _, _, entsize = struct.unpack_from(
                order + "IIIIIIIIII", data, at)
            yield at, kind, flags, entsize, at + 0x14, "I"


def main():
    change, source, target = sys.argv[1:4]
    data = bytearray(open(source, "rb").read())
    order = "<" if data[5] == 1 else ">"
    if change == "shrink-dynsym":
        for at, kind, _, entsize, size_at, size_format in sections(data):
            if kind == SHT_DYNSYM:
                struct.pack_into(order + size_format, data, size_at, entsize)
    elif change == "nobits":
        for at, kind, flags, _, _, _ in sections(data):
            if flags & SHF_ALLOC and kind != SHT_NOTE:
                struct.pack_into(order + "I", data, at + 4, SHT_NOBITS)
    elif change == "em486":
        struct.pack_into(order + "H", data, 18, 6)
    else:
        sys.exit("unknown change " + change)
    open(target, "wb").write(data)


main()
