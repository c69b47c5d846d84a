#!/usr/bin/env python3
"""Writes code page 936's double-byte table as C++ for the record's table half.

Python's cp936 codec holds the same pairs as glibc's CP936 and Windows' code
page 936; the single byte 0x80, the euro sign in both of those, it lacks, and
the C++ half adds it itself.
"""
import sys

LEADS = range(0x81, 0xFF)
TRAILS = range(0x40, 0xFF)


def pair_code(lead, trail):
    if trail == 0x7F:
        return 0
    try:
        text = bytes([lead, trail]).decode("cp936")
    except UnicodeDecodeError:
        return 0
    if len(text) != 1 or ord(text) > 0xFFFF:
        sys.exit(f"{lead:02X}{trail:02X} is not one character of the basic plane")
    return ord(text)


def main():
    out_path = sys.argv[1]
    codes = [pair_code(lead, trail) for lead in LEADS for trail in TRAILS]
    mapped = [code for code in codes if code]
    # Writing looks each character up among the pairs: one pair a character.
    if len(set(mapped)) != len(mapped):
        sys.exit("two pairs of code page 936 decode to the same character")
    rows = []
    for start in range(0, len(codes), 12):
        rows.append("    " + ", ".join(f"0x{code:04X}" for code in codes[start:start + 12]) + ",")
    with open(out_path, "w", encoding="ascii") as out:
        out.write("// Made by record/make_codepage936_table.py; not to be edited.\n")
        out.write(f"// {len(mapped)} pairs; 0 where a pair has no character.\n")
        out.write("\n".join(rows))
        out.write("\n")


if __name__ == "__main__":
    main()
