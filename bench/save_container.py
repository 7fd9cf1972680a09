#!/usr/bin/env python3
"""The mirrored save files of the program, for the soak run's scripts.

A save is stored in save0/ and save1/ as a container: the payload's 2-byte
little-endian check sum, the payload, the same 2 bytes. The sum is the 16-bit sum of
the payload's bytes taken as signed chars, over its first (length mod 65536) bytes.

    bench/save_container.py write ROOT NAME < PAYLOAD

writes PAYLOAD as ROOT/save0/NAME and ROOT/save1/NAME.
"""
import os
import sys

SAVE_FOLDERS = ("save0", "save1")


def check_sum(payload):
    total = 0
    for byte in payload[: len(payload) % 65536]:
        total += byte - 256 if byte > 127 else byte
    return total & 0xFFFF


def container(payload):
    sum_bytes = bytes([check_sum(payload) & 0xFF, check_sum(payload) >> 8])
    return sum_bytes + payload + sum_bytes


def payload_if_valid(path):
    """The payload of the container at `path`, or None when it is missing or invalid."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    if len(data) < 4:
        return None
    payload = data[2:-2]
    total = check_sum(payload)
    head = data[0] | data[1] << 8
    tail = data[-2] | data[-1] << 8
    return payload if head == total and tail == total else None


def write_both(root, name, payload):
    for save in SAVE_FOLDERS:
        path = os.path.join(root, save, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(container(payload))


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] != "write":
        sys.exit(__doc__)
    write_both(sys.argv[2], sys.argv[3], sys.stdin.buffer.read())
