#!/usr/bin/env python3
"""Writes the image table ImageFileList (common/sprite/ImageFileList.cpp) and the
atlas rectangle table ImageUVList (common/sprite/ImageUVList.cpp).

ImageFileList has 1657 records. Records 0 and 1 are empty; record n of the others
names "data/sprite/us/resource/<name>.dds" with the name of scripts/image_names.txt.
Sizes are 256 x 256 pixels unless listed in SIZES (the font pages among them, in
FONT_PAGE_SIZES); every image has alpha except those in OPAQUE. Scenes: the members of the resident scenes and the few images in
SCENES are placed exactly; every other image takes the scene of its name's prefix
(PREFIX_SCENES, first match), or scene 1.

ImageUVList has 238 rows. Rows 0 and 1 are placeholders; rows 2..237 cut the six
atlas images of ATLASES into a square grid of cells, one cell a row, in row order;
the rows of FIXED_UV_ROWS replace their cell. Every pivot is (0.5, 0.5).

Run from the repository root: python3 scripts/gen_image_tables.py
"""

import math
import pathlib
import re

RECORD_COUNT = 1657
ROOT = "data/sprite/us/resource/"
DEFAULT_SIZE = (256, 256)

SIZES = {
    2: (1366, 768),
    # The monitor test's crosshatch, gradation and white field, each drawn over the screen
    # (the first two at scale 1 from its top-left corner).
    6: (1360, 768), 33: (1360, 768),
    22: (1024, 64), 23: (1024, 256), 24: (1024, 256), 25: (1024, 256),
    45: (1024, 128), 46: (1024, 128),
    54: (1360, 768),
    67: (64, 64),
    297: (1024, 512),
    347: (256, 640),
    472: (1024, 1024), 473: (1024, 1024), 474: (1024, 1024),
    475: (512, 512),
    1477: (384, 1536),
    1656: (392, 80),
}

# The sprite fonts' pages (common/sprite/SpriteFontTables.cpp) each hold the rows of
# their font's grid that its glyphs fill: columns × cell width across, rows × cell height
# down, in the 1024-wide pages the larger fonts have.
FONT_PAGE_SIZES = {
    422: (1024, 128),                                       # 16 black: 51 × 20 px, 4 rows
    423: (1024, 256),                                       # 28 black: 32 × 32 px, 7 rows
    328: (1024, 1024), 424: (1024, 1024), 425: (1024, 1024),
    426: (1024, 1024), 427: (1024, 1024), 428: (1024, 1024),
    429: (1024, 1024),                                      # name L: 5 × 200 px, 3 × 264 px
    646: (1024, 256), 752: (1024, 256), 753: (1024, 256),   # name S: 21 × 48 px, 5 rows
    754: (1024, 1024), 755: (1024, 1024),                   # ranking LL: 10 × 100 px, 7 × 132 px
    941: (1024, 512), 942: (1024, 512),                     # the rest of ranking LL: 3 rows
    647: (1024, 1024), 648: (1024, 1024),                   # ranking L: 12 × 80 px, 9 × 104 px
    649: (1024, 512), 650: (1024, 512),
    651: (1024, 512), 652: (1024, 512),                     # ranking M, S: 17 × 60 px, 6 × 80 px
}
SIZES.update(FONT_PAGE_SIZES)

OPAQUE = {10, 54, 55, 67, 297, 404, 623, 624, 653, 654, 1496}


def ids(*spans):
    out = []
    for span in spans:
        if isinstance(span, tuple):
            out += list(range(span[0], span[1] + 1))
        else:
            out.append(span)
    return out


RESIDENT_SCENES = {
    25: ids((22, 25), (45, 46), 328, (422, 429), (646, 652), (752, 755), (941, 942)),
    26: ids(399, 486, 584),
    11: ids((56, 65), (451, 452), 518, (615, 617)),
    62: ids(5, 10, 67, 130, 297),
    41: ids((494, 497), (666, 680), (756, 760), 790, 884, (1122, 1123), 1365),
    63: ids(437, (591, 592), 681, (761, 762), (853, 866), (1012, 1039), (1097, 1099), 1339, 1392, 1488),
    65: ids((1348, 1349), (1560, 1561)),
    12: ids(34, 410, 453, 517, 889, 1078),
}

SCENES = {2: 32, 54: 64, 347: 54, 472: 54, 473: 5, 474: 54, 475: 54, 1477: 54, 1656: 49}

# None of these scenes is resident, so a prefix never adds an image to a resident scene.
PREFIX_SCENES = [
    ("cons_", 54), ("console_", 54), ("sel_", 49), ("sp_", 3), ("tips_", 4),
    ("cutin_", 6), ("at_cutin_", 6), ("res_", 7), ("end_", 7), ("edd_", 7),
    ("ind_", 7), ("ope_", 7), ("atr_", 2), ("font_", 24), ("boost_", 54),
]

ATLASES = [((2, 118), 472), ((119, 154), 473), ((155, 162), 474), ((163, 213), 475),
           ((214, 222), 347), ((223, 237), 1477)]

FIXED_UV_ROWS = {
    2: (472, 0.41015625, 0.734375, 0.44140625, 0.80859375),
    8: (472, 0.00390625, 0.00390625, 0.0078125, 0.0078125),
    237: (1477, 0.5, 0.875, 1.0, 1.0),
}


def read_names(path):
    names = {}
    for line in pathlib.Path(path).read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        fields = line.split()
        if "-" in fields[0]:
            first, last = (int(v) for v in fields[0].split("-"))
            head, digits = re.fullmatch(r"(.*?)(\d+)", fields[1]).groups()
            for offset in range(last - first + 1):
                names[first + offset] = f"{head}{int(digits) + offset:0{len(digits)}d}"
            assert names[last] == fields[2], line
        else:
            names[int(fields[0])] = fields[1]
    assert sorted(names) == list(range(2, RECORD_COUNT)), "ids 2..1656 once each"
    return names


def scene_of(image_id, name):
    for scene, members in RESIDENT_SCENES.items():
        if image_id in members:
            return scene
    if image_id in SCENES:
        return SCENES[image_id]
    for prefix, scene in PREFIX_SCENES:
        if name.startswith(prefix):
            return scene
    return 1


def number(value):
    text = repr(float(value))
    return text + "f"


def file_records(names):
    lines = ["    {nullptr, 0, 0, false, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, 0},"] * 2
    for image_id in range(2, RECORD_COUNT):
        name = names[image_id]
        w, h = SIZES.get(image_id, DEFAULT_SIZE)
        alpha = "false" if image_id in OPAQUE else "true"
        size = f"{{{number(w)}, {number(h)}}}"
        lines.append(f'    {{"{ROOT}{name}.dds", 0, 0, {alpha}, {size}, {{1.0f, 1.0f}}, {size}, '
                     f"{scene_of(image_id, name)}}},  // {image_id}")
    return lines


def uv_rows():
    rows = [(0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0)] * 2
    for (first, last), image in ATLASES:
        count = last - first + 1
        columns = math.ceil(math.sqrt(count))
        for index in range(count):
            row = first + index
            left = (index % columns) / columns
            top = (index // columns) / columns
            right, bottom = left + 1.0 / columns, top + 1.0 / columns
            if row in FIXED_UV_ROWS:
                image, left, top, right, bottom = FIXED_UV_ROWS[row]
            rows.append((image, left, top, right, bottom, 0.5, 0.5))
    lines = []
    for row, (image, left, top, right, bottom, px, py) in enumerate(rows):
        values = [left, top, right, bottom, right - left, bottom - top, px, py]
        lines.append(f"    {{{image}, {', '.join(number(v) for v in values)}}},  // {row}")
    return lines


def write(path, lines):
    out = [
        "// Generated by scripts/gen_image_tables.py from scripts/image_names.txt; do not edit.",
        '#include "common/sprite/ImageTables.h"',
        "",
        *lines,
        "",
    ]
    pathlib.Path(path).write_text("\n".join(out))


def main():
    names = read_names("scripts/image_names.txt")
    write("common/sprite/ImageFileList.cpp", [
        f"const clImageResourceManager::stFileData ImageFileList[{RECORD_COUNT}] = {{",
        *file_records(names),
        "};",
    ])
    write("common/sprite/ImageUVList.cpp", [
        "const stImageUVData ImageUVList[238] = {",
        *uv_rows(),
        "};",
    ])


if __name__ == "__main__":
    main()
