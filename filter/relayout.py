#!/usr/bin/env python3
"""Regenerates logvane.lst from logvane.awk.

The compiler numbers literals in order of first appearance with function
bodies last; the filter image keeps its historical pool order, in which the
literals of a function body follow the function's first call. This script
compiles the source and renumbers the pool into that order.

Usage: filter/relayout.py build/bin/vanec
"""
import re
import subprocess
import sys

ORDER = [
    ('CONSTANT', 'banner'), ('VARIABLE', '"DEBUG"'), ('CONSTANT', '"0"'),
    ('CONSTANT', 'debug'), ('REGEX', 'paren'), ('VARIABLE', '"line_length"'),
    ('VARIABLE', '"TeXieFILE"'), ('CONSTANT', '""'), ('VARIABLE', '"i"'),
    ('CONSTANT', '"1"'), ('VARIABLE', '"char"'), ('CONSTANT', '")"'),
    ('USERFUNC', '"pop1"'), ('VARIABLE', '"stack1index"'), ('VARIABLE', '"tmpvalue"'),
    ('VARIABLE', '"stack1"'), ('CONSTANT', '"("'), ('VARIABLE', '"insideEOLflag"'),
    ('CONSTANT', '" "'), ('USERFUNC', '"push1"'), ('PARAM', '"thisvalue"'),
    ('REGEX', '"^!"'), ('VARIABLE', '"message"'), ('REGEX', 'context'),
    ('CONSTANT', '"2"'), ('VARIABLE', '"NF"'), ('VARIABLE', '"context"'),
    ('VARIABLE', '"tmp"'), ('VARIABLE', '"decpos"'), ('CONSTANT', '"."'),
    ('VARIABLE', '"linenostr"'), ('VARIABLE', '"lineno"'), ('VARIABLE', '"y"'),
    ('USERFUNC', '"readstack1"'), ('CONSTANT', '"Error %s %d: %s\\n"'),
    ('CONSTANT', '"%s \\n\\n"'), ('REGEX', '"^.+erfull"'),
    ('CONSTANT', '"Warning %s %d:\\n"'), ('CONSTANT', '"%s\\n\\n"'),
    ('CONSTANT', 'completion'),
    ('CONSTANT', '"stack1 should be empty for a successful run"'),
    ('CONSTANT', '"i = "'), ('CONSTANT', '"  stack1[i] = "'),
]


def main():
    vanec = sys.argv[1]
    listing = subprocess.run([vanec, '-s', '-l', '-f', 'filter/logvane.awk'],
                             check=True, capture_output=True, text=True).stdout
    lines = listing.split('\n')
    at = next(i for i, l in enumerate(lines) if l.startswith('pool'))
    n = int(lines[at].split()[1])
    entries = lines[at + 1:at + 1 + n]
    rest = lines[at + 1 + n:]
    keys = []
    for e in entries:
        m = re.match(r'\s*\d+ (\w+) 0x[0-9A-F]+ (".*?")(?: = .*)?$', e)
        keys.append((m.group(1), m.group(2)))

    def find(kind, text):
        special = {
            'banner': lambda k, t: k == 'CONSTANT' and 'LOGVANE version' in t,
            'debug': lambda k, t: k == 'CONSTANT' and 'DEBUG FLAG' in t,
            'paren': lambda k, t: k == 'REGEX' and t.startswith('"\\\\('),
            'context': lambda k, t: k == 'REGEX' and t.startswith('"^l'),
            'completion': lambda k, t: k == 'CONSTANT' and 'Process Completed' in t,
        }
        test = special.get(text, lambda k, t: (k, t) == (kind, text))
        return next(j for j, (k, t) in enumerate(keys) if test(k, t))

    new_of = {find(k, t): i for i, (k, t) in enumerate(ORDER)}
    assert sorted(new_of) == list(range(n)), 'pool does not match the filter layout'
    pool = [None] * n
    for old, e in enumerate(entries):
        pool[new_of[old]] = re.sub(r'^(\s*)\d+', lambda m: m.group(1) + str(new_of[old]), e)

    def renumber(line):
        line = re.sub(r'\b([A-Z]+)#(\d+)', lambda m: m.group(0) if m.group(1) == 'BUILTIN'
                      else '%s#%d' % (m.group(1), new_of[int(m.group(2))]), line)
        return re.sub(r'^func (\d+)', lambda m: 'func %d' % new_of[int(m.group(1))], line)

    head = ['; The LOGVANE filter image, generated from logvane.awk by relayout.py;',
            '; the pool is laid out in the order the filter has always had.']
    sys.stdout.write('\n'.join(head + lines[:at + 1] + pool + [renumber(l) for l in rest]))


main()
