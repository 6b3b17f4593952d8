#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lists the functions of the page's program that can be on the stack when it waits.

The page waits with the program's stack kept (veldo_web_wait, veldo_web_bring_in): every function
that can be on the stack then must be instrumented to save and restore its state, and only those
need it. By default every function that makes an indirect call is taken to be one; this reads the
program as linked (a wasm file with its function names) and follows its calls instead:

- a direct call goes to its callee;
- an indirect call goes to every function in the table of the same type (a call of another type
  would trap, so no other can be reached);
- a call made through the JavaScript glue to catch exceptions (invoke_*: its first argument is
  the table index of the callee) goes to that callee when the index is a constant, else to every
  function in the table of the type it calls;
- the glue's exception helpers may run a thrown object's destructor: they reach every table
  function of a destructor's type.

The functions that reach a waiting import that way are written to OUT as the optimizer reads a
list file (-sASYNCIFY_ONLY=[@OUT]): their names joined by commas. The list is as complete as the
call graph: nothing is guessed, and the build makes it anew from every link, so it follows the
code. (The optimizer inlines some of the functions named: those are not found, and say so.)

usage: asyncify_list.py WASM OUT --import NAME... [--why NAME]...
"""

import argparse
import struct
import sys

VALTYPES = {0x7F: "i32", 0x7E: "i64", 0x7D: "f32", 0x7C: "f64", 0x7B: "v128", 0x70: "funcref",
            0x6F: "externref"}


class Reader:
    def __init__(self, data, pos=0, end=None):
        self.data = data
        self.pos = pos
        self.end = len(data) if end is None else end

    def byte(self):
        b = self.data[self.pos]
        self.pos += 1
        return b

    def u32(self):
        result = shift = 0
        while True:
            b = self.byte()
            result |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                return result

    def s(self, bits):
        result = shift = 0
        while True:
            b = self.byte()
            result |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                break
        if shift < bits and b & 0x40:
            result -= 1 << shift
        return result

    def name(self):
        n = self.u32()
        s = self.data[self.pos:self.pos + n].decode("utf-8", "replace")
        self.pos += n
        return s

    def skip(self, n):
        self.pos += n


class Module:
    """What the call graph needs of a wasm module: types, functions, table, code, names."""

    def __init__(self, data):
        if data[:4] != b"\0asm":
            raise ValueError("not a wasm module")
        self.types = []      # (params, results)
        self.imports = []    # (module, field) of each imported function
        self.func_types = []  # type index of every function, imports first
        self.table = {}      # table index -> function index
        self.bodies = {}     # function index -> (start, end) of its code
        self.names = {}
        self.data_words = set()  # every aligned 32-bit word of the memory's initial data
        r = Reader(data, 8)
        while r.pos < len(data):
            sid = r.byte()
            size = r.u32()
            start = r.pos
            sec = Reader(data, start, start + size)
            if sid == 1:
                self._types(sec)
            elif sid == 2:
                self._imports(sec)
            elif sid == 3:
                for _ in range(sec.u32()):
                    self.func_types.append(sec.u32())
            elif sid == 9:
                self._elements(sec)
            elif sid == 10:
                self._code(sec)
            elif sid == 11:
                self._data(sec)
            elif sid == 0:
                if sec.name() == "name":
                    self._names(sec)
            r.pos = start + size
        self.data = data

    def _types(self, r):
        for _ in range(r.u32()):
            if r.byte() != 0x60:
                raise ValueError("unknown type form")
            params = tuple(VALTYPES[r.byte()] for _ in range(r.u32()))
            results = tuple(VALTYPES[r.byte()] for _ in range(r.u32()))
            self.types.append((params, results))

    def _imports(self, r):
        for _ in range(r.u32()):
            module, field = r.name(), r.name()
            kind = r.byte()
            if kind == 0:
                self.imports.append((module, field))
                self.func_types.append(r.u32())
            elif kind == 1:
                r.byte()
                self._limits(r)
            elif kind == 2:
                self._limits(r)
            elif kind == 3:
                r.byte()
                r.byte()
            elif kind == 4:
                r.byte()
                r.u32()

    @staticmethod
    def _limits(r):
        flags = r.byte()
        r.u32()
        if flags & 1:
            r.u32()

    def _elements(self, r):
        for _ in range(r.u32()):
            flags = r.u32()
            if flags not in (0, 2):
                raise ValueError(f"element segment form {flags} is not read")
            if flags == 2:
                r.u32()
            offset = self._const_expr(r)
            if flags == 2:
                r.byte()  # elemkind funcref
            for i in range(r.u32()):
                self.table[offset + i] = r.u32()

    @staticmethod
    def _const_expr(r):
        op = r.byte()
        if op != 0x41:
            raise ValueError("element offset is not a constant")
        value = r.s(32)
        if r.byte() != 0x0B:
            raise ValueError("element offset is not a constant")
        return value

    def _code(self, r):
        first = len(self.imports)
        for i in range(r.u32()):
            size = r.u32()
            self.bodies[first + i] = (r.pos, r.pos + size)
            r.skip(size)

    def _data(self, r):
        for _ in range(r.u32()):
            flags = r.u32()
            address = 0
            if flags == 2:
                r.u32()
            if flags in (0, 2):
                address = self._const_expr(r)
            size = r.u32()
            chunk = r.data[r.pos:r.pos + size]
            r.skip(size)
            first = (-address) % 4
            for at in range(first, size - 3, 4):
                self.data_words.add(struct.unpack_from("<I", chunk, at)[0])

    def _names(self, r):
        while r.pos < r.end:
            sub = r.byte()
            size = r.u32()
            end = r.pos + size
            if sub == 1:
                for _ in range(r.u32()):
                    index = r.u32()
                    self.names[index] = r.name()
            r.pos = end

    def name(self, index):
        if index < len(self.imports):
            return self.imports[index][1]
        return self.names.get(index, f"$func{index}")


# The stack effect (pops, pushes) of the plain value instructions, by opcode.
def _numeric_effect(op):
    if op in (0x45, 0x50):
        return 1, 1
    if 0x46 <= op <= 0x4F or 0x51 <= op <= 0x66:
        return 2, 1
    if 0x67 <= op <= 0x69 or 0x79 <= op <= 0x7B or 0x8B <= op <= 0x91 or 0x99 <= op <= 0x9F:
        return 1, 1
    if 0x6A <= op <= 0x78 or 0x7C <= op <= 0x8A or 0x92 <= op <= 0x98 or 0xA0 <= op <= 0xA6:
        return 2, 1
    if 0xA7 <= op <= 0xC4:
        return 1, 1
    return None


UNKNOWN = object()


class Calls:
    """The calls one function makes: direct callees, indirect call types, invoke targets."""

    def __init__(self):
        self.direct = set()
        self.indirect_types = set()
        self.invoked = set()
        self.constants = []  # the values of the i32 constants not taken as an invoke's callee
        self.thrown_destructors = set()  # the destructors of the objects it throws (None: unknown)


def read_calls(module, index):
    """Walks a function's code, keeping the constants on the value stack, to see its calls."""
    start, end = module.bodies[index]
    r = Reader(module.data, start, end)
    for _ in range(r.u32()):
        r.u32()
        r.byte()
    calls = Calls()
    stack = []   # UNKNOWN or the index of an i32 constant in `constants`
    constants = []  # every i32 constant of the code: [value, taken as an invoke's callee]
    frames = []  # (stack height at entry, result count) of the open blocks
    dead = False  # after an unconditional branch until the block's end or else

    def pop(n):
        nonlocal stack
        if n == 0:
            return []
        floor = frames[-1][0] if frames else 0
        got = stack[max(len(stack) - n, floor):]
        taken = len(got)
        del stack[len(stack) - taken:]
        return [UNKNOWN] * (n - taken) + got

    def push(n, value=UNKNOWN):
        stack.extend([value] * n)

    def block_results(r):
        b = r.data[r.pos]
        if b == 0x40:
            r.pos += 1
            return 0, 0
        if b in VALTYPES:
            r.pos += 1
            return 0, 1
        params, results = module.types[r.s(33)]
        return len(params), len(results)

    def call(type_index, extra):
        params, results = module.types[type_index]
        args = pop(len(params) + extra)
        push(len(results))
        return args

    while r.pos < r.end:
        op = r.byte()
        if op in (0x02, 0x03, 0x04, 0x06):
            if op == 0x04:
                pop(1)
            nparams, nresults = block_results(r)
            args = pop(nparams)
            frames.append((len(stack), nresults, nparams))
            stack.extend(args)
        elif op in (0x05, 0x07, 0x19):
            if op == 0x07:
                r.u32()
            height, nresults, nparams = frames[-1]
            del stack[height:]
            push(nparams)
            dead = False
        elif op == 0x0B:
            if not frames:
                break
            height, nresults, _ = frames.pop()
            del stack[height:]
            push(nresults)
            dead = False
        elif op == 0x18:
            r.u32()
            height, nresults, _ = frames.pop()
            del stack[height:]
            push(nresults)
            dead = False
        elif op in (0x0C, 0x09):
            r.u32()
            dead = True
            del stack[frames[-1][0] if frames else 0:]
        elif op == 0x0D:
            r.u32()
            pop(1)
        elif op == 0x0E:
            for _ in range(r.u32() + 1):
                r.u32()
            dead = True
            del stack[frames[-1][0] if frames else 0:]
        elif op in (0x00, 0x0F):
            dead = True
            del stack[frames[-1][0] if frames else 0:]
        elif op == 0x08:
            r.u32()
            dead = True
            del stack[frames[-1][0] if frames else 0:]
        elif op == 0x01:
            pass
        elif op in (0x10, 0x12):
            callee = r.u32()
            args = call(module.func_types[callee], 0)
            if callee < len(module.imports) and module.imports[callee][1].startswith("invoke_"):
                target = args[0]
                if target is UNKNOWN or dead:
                    calls.indirect_types.add(invoke_type(module, callee))
                else:
                    calls.invoked.add(constants[target][0])
                    constants[target][1] = True
            elif callee < len(module.imports) and module.imports[callee][1] == "__cxa_throw":
                destructor = args[2]
                calls.thrown_destructors.add(
                    None if destructor is UNKNOWN or dead else constants[destructor][0])
            calls.direct.add(callee)
            if op == 0x12:
                dead = True
        elif op in (0x11, 0x13):
            type_index = r.u32()
            r.u32()
            call(type_index, 1)
            calls.indirect_types.add(module.types[type_index])
            if op == 0x13:
                dead = True
        elif op == 0x1A:
            pop(1)
        elif op == 0x1B:
            pop(3)
            push(1)
        elif op == 0x1C:
            for _ in range(r.u32()):
                r.byte()
            pop(3)
            push(1)
        elif op == 0x20 or op == 0x23:
            r.u32()
            push(1)
        elif op == 0x21 or op == 0x24:
            r.u32()
            pop(1)
        elif op == 0x22:
            r.u32()
            pop(1)
            push(1)
        elif op == 0x25:
            r.u32()
            pop(1)
            push(1)
        elif op == 0x26:
            r.u32()
            pop(2)
        elif 0x28 <= op <= 0x35:
            r.u32()
            r.u32()
            pop(1)
            push(1)
        elif 0x36 <= op <= 0x3E:
            r.u32()
            r.u32()
            pop(2)
        elif op == 0x3F:
            r.byte()
            push(1)
        elif op == 0x40:
            r.byte()
            pop(1)
            push(1)
        elif op == 0x41:
            constants.append([r.s(32), False])
            push(1, len(constants) - 1)
        elif op == 0x42:
            # Adjacent stores of constants may be merged into one of 64 bits.
            value = r.s(64) & 0xFFFFFFFFFFFFFFFF
            calls.constants += [value & 0xFFFFFFFF, value >> 32]
            push(1)
        elif op == 0x43:
            r.skip(4)
            push(1)
        elif op == 0x44:
            r.skip(8)
            push(1)
        elif op == 0xD0:
            r.byte()
            push(1)
        elif op == 0xD1:
            pop(1)
            push(1)
        elif op == 0xD2:
            r.u32()
            push(1)
        elif op == 0xFC:
            sub = r.u32()
            if sub <= 7:
                pop(1)
                push(1)
            elif sub == 8:
                r.u32()
                r.byte()
                pop(3)
            elif sub in (9, 13):
                r.u32()
            elif sub == 10:
                r.byte()
                r.byte()
                pop(3)
            elif sub == 11:
                r.byte()
                pop(3)
            elif sub in (12, 14):
                r.u32()
                r.u32()
                pop(3)
            elif sub == 15:
                r.u32()
                pop(2)
                push(1)
            elif sub == 16:
                r.u32()
                push(1)
            elif sub == 17:
                r.u32()
                pop(3)
            else:
                raise ValueError(f"unknown instruction 0xFC {sub}")
        else:
            effect = _numeric_effect(op)
            if effect is None:
                raise ValueError(f"unknown instruction 0x{op:02X} in {module.name(index)}")
            pop(effect[0])
            push(effect[1])
    calls.constants += [value & 0xFFFFFFFF for value, taken in constants if not taken]
    return calls


def invoke_type(module, index):
    """The type of the function an invoke_* import calls: its own without the table index."""
    params, results = module.types[module.func_types[index]]
    field = module.imports[index][1]
    letters = field[len("invoke_"):]
    if letters.startswith("j"):
        # A legalized invoke returns its i64 in two halves: the callee returns one i64.
        results = ("i64",)
    return params[1:], results


# The glue's exception helpers that may run a thrown object's destructor (the one __cxa_throw was
# given) from the table.
DESTRUCTOR_HELPERS = ("__cxa_end_catch", "__cxa_decrement_exception_refcount", "__resumeException",
                      "__cxa_rethrow", "__cxa_free_exception")


def can_wait(module, waiting_imports):
    """The functions from which a waiting import can be reached."""
    first = len(module.imports)
    every_calls = {func: read_calls(module, func) for func in range(first, len(module.func_types))}
    # A function in the table can be called indirectly only once its table index is had as a
    # value: from the memory's data (vtables, tables of functions) or from a constant of the
    # code other than an invoke's callee (the callees of invokes are there for the glue alone).
    had = set(module.data_words)
    for calls in every_calls.values():
        had.update(calls.constants)
    by_type = {}
    for slot, func in module.table.items():
        if slot in had:
            by_type.setdefault(module.types[module.func_types[func]], set()).add(func)
    destructors = set()
    for calls in every_calls.values():
        for slot in calls.thrown_destructors:
            if slot is None:
                for t in ((("i32",), ("i32",)), (("i32",), ())):
                    destructors.update(by_type.get(t, ()))
            elif slot != 0:
                destructors.add(module.table[slot])
    callers = {}  # callee -> {caller: how it calls}

    def edge(caller, callee, how):
        callers.setdefault(callee, {}).setdefault(caller, how)

    for func, calls in every_calls.items():
        for callee in calls.direct:
            edge(func, callee, "calls")
            if callee < first and module.imports[callee][1] in DESTRUCTOR_HELPERS:
                for target in destructors:
                    edge(func, target, f"may destroy a thrown object in {module.imports[callee][1]}")
        for t in calls.indirect_types:
            for target in by_type.get(t, ()):
                edge(func, target, f"calls indirectly {signature(t)}")
        for slot in calls.invoked:
            target = module.table.get(slot)
            if target is None:
                raise ValueError(f"{module.name(func)} invokes table slot {slot}, which is empty")
            edge(func, target, "invokes")
    wanted = [i for i, (_, field) in enumerate(module.imports) if field in waiting_imports]
    missing = set(waiting_imports) - {module.imports[i][1] for i in wanted}
    if missing:
        raise ValueError(f"the module does not import {', '.join(sorted(missing))}")
    # Breadth first, so that each function's way to a wait is a shortest one.
    way = {func: None for func in wanted}
    work = list(wanted)
    for callee in work:
        for caller, how in callers.get(callee, {}).items():
            if caller not in way:
                way[caller] = (callee, how)
                work.append(caller)
    return way


def signature(t):
    params, results = t
    return f"({', '.join(params)}) -> ({', '.join(results)})"


def explain(module, way, func):
    """How func reaches a wait, one call a line."""
    lines = []
    while way.get(func):
        callee, how = way[func]
        lines.append(f"{module.name(func)}\n    {how}")
        func = callee
    lines.append(module.name(func))
    return "\n".join(lines)


def list_entry(name):
    """A name as an entry of the optimizer's list. It splits the list at commas except inside
    brackets, so a name whose brackets do not pair up (an operator's) is given as a pattern
    instead, with a wildcard for each bracket and comma. (A name with a star of its own, a
    pointer type's, is a pattern too, and matches itself.)"""
    depth = 0
    for c in name:
        depth += {"(": 1, "<": 1, "[": 1, "{": 1, ")": -1, ">": -1, "]": -1, "}": -1}.get(c, 0)
        if depth < 0:
            break
    if depth == 0:
        return name
    return "".join("*" if c in "()<>[]{}," else c for c in name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("wasm")
    parser.add_argument("out")
    parser.add_argument("--import", dest="imports", action="append", required=True)
    parser.add_argument("--why", action="append",
                        help="print how the function of this name (or its start) reaches a wait")
    args = parser.parse_args()
    with open(args.wasm, "rb") as f:
        module = Module(f.read())
    if not module.names:
        sys.exit(f"{args.wasm} has no function names: link it with --profiling-funcs")
    way = can_wait(module, args.imports)
    first = len(module.imports)
    names = sorted(module.name(f) for f in way if f >= first)
    for wanted in args.why or []:
        found = [f for f in way if module.name(f).startswith(wanted)]
        print(explain(module, way, found[0]) if found else f"{wanted}: cannot wait",
              file=sys.stderr)
    with open(args.out, "w") as f:
        f.write(",".join(list_entry(name) for name in names) + "\n")
    print(f"{len(names)} of {len(module.bodies)} functions can be on the stack in a wait",
          file=sys.stderr)


if __name__ == "__main__":
    main()
