#!/usr/bin/env python3
"""The same sheets as a LaTeX document, for timing pdflatex beside vexalor-cli.

Reads the JSON lines of `vexalor-cli sheet KIND --count K --format json` on
standard input and writes one LaTeX document on standard output: every
question sheet (`tex_peer.py question`) or every correction
(`tex_peer.py correction`), each from a new page, A4 with margins of 10 mm,
in a sans-serif font, answers on a yellow background, exponents raised. Only
what base LaTeX offers (package texlive-latex-base): a lean single-pass build
of each, the fair peer of the two PDF files of a class set.
"""
import json
import re
import sys

TAG = re.compile(r"<([^>]*)>?")
SPECIAL = {"\\": r"\textbackslash{}", "{": r"\{", "}": r"\}", "$": r"\$", "&": r"\&",
           "#": r"\#", "_": r"\_", "%": r"\%", "~": r"\textasciitilde{}",
           "^": r"\textasciicircum{}"}


def text(run):
    out = []
    for c in run:
        if c == " ":
            out.append("~")  # blanks pad the columns, as on the sheets
        else:
            out.append(SPECIAL.get(c, c))
    return "".join(out)


def convert(markup):
    out = []
    pos = 0
    for m in TAG.finditer(markup):
        out.append(text(markup[pos:m.start()]))
        pos = m.end()
        tag = m.group(1).lower()
        if tag == "b":
            out.append(r"\textbf{")
        elif tag == "u":
            out.append(r"\underline{")
        elif tag in ("/b", "/u", "/sup", "cf=auto"):
            out.append("}")
        elif tag == "sup":
            out.append(r"\textsuperscript{")
        elif tag == "cf=jaune":
            out.append(r"\colorbox{yellow}{")
        elif tag == "br":
            out.append("\\par\n")
        elif tag == "tab":
            out.append(r"\hspace*{5.08cm}")
        elif tag.startswith("te="):
            size = tag[3:]
            if size.isdigit():
                half = int(size)
                out.append(r"\fontsize{%g}{%g}\selectfont " % (half / 2, half / 2 * 1.2))
        # Colours of text and fonts: the whole document is black sans serif.
    out.append(text(markup[pos:]))
    return "".join(out)


def main():
    side = sys.argv[1] if len(sys.argv) > 1 else "question"
    if side not in ("question", "correction"):
        sys.exit("usage: tex_peer.py question|correction < sheets.json")
    sheets = [json.loads(line) for line in sys.stdin if line.strip()]
    print(r"\documentclass{article}")
    print(r"\usepackage[utf8]{inputenc}")
    print(r"\usepackage{color}")
    print(r"\setlength{\paperwidth}{210mm}\setlength{\paperheight}{297mm}")
    print(r"\setlength{\pdfpagewidth}{210mm}\setlength{\pdfpageheight}{297mm}")
    print(r"\setlength{\textwidth}{190mm}\setlength{\textheight}{277mm}")
    print(r"\setlength{\oddsidemargin}{-15.4mm}\setlength{\topmargin}{-15.4mm}")
    print(r"\setlength{\headheight}{0mm}\setlength{\headsep}{0mm}")
    print(r"\setlength{\parindent}{0pt}\setlength{\fboxsep}{0pt}")
    print(r"\pagestyle{empty}\sloppy")
    print(r"\begin{document}\sffamily")
    for sheet in sheets:
        if sheet[side]:
            print(convert(sheet[side]))
            print(r"\clearpage")
    print(r"\end{document}")


if __name__ == "__main__":
    main()
