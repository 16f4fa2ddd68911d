#!/usr/bin/env python3
"""A terminal's captured screen (tmux capture-pane -e -p: text with SGR
colour sequences) as one HTML page of the same cells, for a browser to take a
picture of. Only SGR sequences are understood; any other control byte is
dropped.   ansi_to_html.py CAPTURE PAGE"""
import html
import re
import sys

BASE16 = ['#000000', '#cd0000', '#00cd00', '#cdcd00', '#0000ee', '#cd00cd', '#00cdcd', '#e5e5e5',
          '#7f7f7f', '#ff0000', '#00ff00', '#ffff00', '#5c5cff', '#ff00ff', '#00ffff', '#ffffff']


def colour256(n):
    """The CSS colour of xterm's colour n."""
    if n < 16:
        return BASE16[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return '#%02x%02x%02x' % (steps[n // 36], steps[(n // 6) % 6], steps[n % 6])
    grey = 8 + (n - 232) * 10
    return '#%02x%02x%02x' % (grey, grey, grey)


def apply(codes, state):
    """The style state after one SGR sequence's codes."""
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.clear()
        elif c == 1:
            state['bold'] = True
        elif c == 3:
            state['italic'] = True
        elif c == 4:
            state['underline'] = True
        elif c == 7:
            state['reverse'] = True
        elif c in (22, 23, 24, 27):
            state.pop({22: 'bold', 23: 'italic', 24: 'underline', 27: 'reverse'}[c], None)
        elif 30 <= c <= 37 or 90 <= c <= 97:
            state['fg'] = BASE16[c - 30 if c < 90 else c - 82]
        elif 40 <= c <= 47 or 100 <= c <= 107:
            state['bg'] = BASE16[c - 40 if c < 100 else c - 92]
        elif c in (38, 48) and i + 1 < len(codes):
            key = 'fg' if c == 38 else 'bg'
            if codes[i + 1] == 5 and i + 2 < len(codes):
                state[key] = colour256(codes[i + 2])
                i += 2
            elif codes[i + 1] == 2 and i + 4 < len(codes):
                state[key] = '#%02x%02x%02x' % tuple(codes[i + 2:i + 5])
                i += 4
        elif c == 39:
            state.pop('fg', None)
        elif c == 49:
            state.pop('bg', None)
        i += 1


def style(state):
    """The CSS of a style state."""
    fg, bg = state.get('fg', '#d0d0d0'), state.get('bg', '#1c1c1c')
    if state.get('reverse'):
        fg, bg = bg, fg
    css = 'color:%s;background:%s' % (fg, bg)
    if state.get('bold'):
        css += ';font-weight:bold'
    if state.get('italic'):
        css += ';font-style:italic'
    if state.get('underline'):
        css += ';text-decoration:underline'
    return css


def main():
    text = open(sys.argv[1], encoding='utf-8', errors='replace').read()
    state = {}
    out = []
    for part in re.split(r'(\x1b\[[0-9;]*m)', text):
        if part.startswith('\x1b['):
            apply([int(x) if x else 0 for x in part[2:-1].split(';')], state)
            continue
        part = ''.join(ch for ch in part if ch == '\n' or ord(ch) >= 0x20)
        if part:
            out.append('<span style="%s">%s</span>' % (style(state), html.escape(part)))
    page = ('<!DOCTYPE html><meta charset="utf-8"><style>body{margin:0;background:#1c1c1c}'
            'pre{margin:8px;font:15px/1.25 "Noto Sans Mono","Noto Sans Mono CJK SC","WenQuanYi Micro Hei Mono",'
            'monospace}</style><pre>' + ''.join(out) + '</pre>')
    open(sys.argv[2], 'w', encoding='utf-8').write(page)


main()
