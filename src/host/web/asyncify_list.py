#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Lists the functions of the page's program that can be on the stack when it waits.

The page waits with the program's stack kept (veldo_web_wait, veldo_web_bring_in): every function
that can be on the stack then must be instrumented to save and restore its state, and only those
need it. By default every function that makes an indirect call is taken to be one; this reads the
program as linked (unoptimized, with its function names) and follows its calls instead:

- a direct call goes to its callee;
- a call made through the JavaScript glue that catches exceptions (invoke_*, whose first argument
  is the callee's table index) goes to that callee when the index is a constant;
- a virtual call (the index loaded at an offset from a pointer that was itself loaded: the
  object's vptr) goes to the function at that offset in each vtable of the same type, or to any
  index kept outside the vtables;
- any other indirect call goes to every function of the same type whose table index the program
  has anywhere (a call of another type would trap);
- the glue's exception helpers may run the destructor of an object thrown.

A table index is told from a number that only looks like one by a second link of the same
program with one more function in the table first (SHIFTED): there every index is one more and
nothing else changes. The system libraries' own functions (those the program's objects do not
define) call the program only where it hands them a function: the check that no such function
can wait (an override of a virtual function of one of their classes, a callback given to one of
their functions) fails the build otherwise.

The functions that reach a waiting import are written to OUT as the optimizer reads a list file
(-sASYNCIFY_ONLY=[@OUT]): their names joined by commas. The build makes the list anew at every
link, from the program as it is. (The optimizer inlines some of the functions named: those are
not found, and say so.)

usage: asyncify_list.py WASM SHIFTED OUT --import NAME... --nm NM --program DIR [--why NAME]...
"""

import argparse
import os
import re
import struct
import subprocess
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

    def _leb(self):
        """An LEB128 number: its bits, how many, and its last byte."""
        result = shift = 0
        while True:
            b = self.byte()
            result |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                return result, shift, b

    def u32(self):
        return self._leb()[0]

    def s(self, bits):
        result, shift, last = self._leb()
        if shift < bits and last & 0x40:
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
        self.segments = []  # (address, bytes) of the memory's initial data
        self.words = {}  # address -> value of each aligned 32-bit word of that data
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
            if flags == 1:
                raise ValueError("passive data segments are not read")
            self.segments.append((address, chunk))
            first = (-address) % 4
            for at in range(first, size - 3, 4):
                self.words[address + at] = struct.unpack_from("<I", chunk, at)[0]

    def string_at(self, address):
        """The NUL-terminated bytes at address in the initial data, or None."""
        for start, chunk in self.segments:
            if start <= address < start + len(chunk):
                end = chunk.find(b"\0", address - start)
                return chunk[address - start:end] if end >= 0 else None
        return None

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


class Calls:
    """The calls one function makes, and the i32 constants its code hands on as values."""

    def __init__(self):
        self.direct = set()
        self.indirect_types = set()  # types called through a table index of unknown origin
        self.slot_calls = set()  # (offset, type): through an index loaded from a loaded pointer
        self.invoked = set()  # table indices invoked as constants
        self.thrown_destructors = set()  # the destructors of the objects it throws (None: unknown)
        # Every i32 constant of the code in order (with the halves of each i64 one):
        # [value, whether it is handed on: stored, passed, kept in a variable or returned].
        self.constants = []
        self.handed_to = {}  # direct callee -> the constants given to it (their places)
        self.indices = set()  # the places of the constants that are table indices


# What the walk knows of a value on the stack: nothing (None), that it is a constant
# ("const", its index in the function's constants), or that it was loaded from memory
# ("load", the load's offset, what was known of the address).
def read_calls(module, index):
    """Walks a function's code with a model of its value stack, to see its calls: once to see
    which of its variables only ever hold a value loaded from memory, then with that known."""
    loaded = {}
    _walk(module, index, loaded, set())
    params = len(module.types[module.func_types[index]][0])
    return _walk(module, index, {}, {v for v, only in loaded.items() if only and v >= params})


def _walk(module, index, loaded, loaded_locals):
    start, end = module.bodies[index]
    r = Reader(module.data, start, end)
    for _ in range(r.u32()):
        r.u32()
        r.byte()
    calls = Calls()
    stack = []
    constants = calls.constants
    frames = []  # (stack height at entry, result count, parameter count) of the open blocks
    dead = False  # after an unconditional branch, until the block's end or else

    def floor():
        return frames[-1][0] if frames else 0

    def pop(n):
        got = stack[max(len(stack) - n, floor()):] if n else []
        del stack[len(stack) - len(got):]
        return [None] * (n - len(got)) + got

    def hand_on(values):
        for v in values:
            if v is not None and v[0] == "const":
                constants[v[1]][1] = True

    def push(n, value=None):
        stack.extend([value] * n)

    def unwind_block():
        # The values left at a block's end, or carried by a branch, may be its results.
        hand_on(stack[floor():])
        del stack[floor():]

    def block_type():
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

    def table_index(value, t):
        """Where a table index called with type t came from."""
        if value is not None and not dead:
            if value[0] == "const":
                return "const", constants[value[1]][0]
            if value[0] == "load" and value[2] is not None and value[2][0] == "load":
                return "slot", (value[1], t)
        return "unknown", t

    while r.pos < r.end:
        op = r.byte()
        if op in (0x02, 0x03, 0x04, 0x06):
            if op == 0x04:
                pop(1)
            nparams, nresults = block_type()
            hand_on(pop(nparams))
            frames.append((len(stack), nresults, nparams))
            push(nparams)
        elif op in (0x05, 0x07, 0x19):
            if op == 0x07:
                r.u32()
            unwind_block()
            push(frames[-1][2])
            dead = False
        elif op in (0x0B, 0x18):
            if op == 0x18:
                r.u32()
            if not frames:
                break
            unwind_block()
            _, nresults, _ = frames.pop()
            push(nresults)
            dead = False
        elif op in (0x0C, 0x09, 0x08):
            r.u32()
            unwind_block()
            dead = True
        elif op == 0x0D:
            r.u32()
            pop(1)
            hand_on(stack[floor():])
        elif op == 0x0E:
            for _ in range(r.u32() + 1):
                r.u32()
            pop(1)
            unwind_block()
            dead = True
        elif op in (0x00, 0x0F):
            unwind_block()
            dead = True
        elif op == 0x01:
            pass
        elif op in (0x10, 0x12):
            callee = r.u32()
            args = call(module.func_types[callee], 0)
            field = module.imports[callee][1] if callee < len(module.imports) else ""
            if field.startswith("invoke_"):
                how, what = table_index(args[0], invoke_type(module, callee))
                if how == "const":
                    calls.invoked.add(what)
                elif how == "slot":
                    calls.slot_calls.add(what)
                else:
                    calls.indirect_types.add(what)
                hand_on(args[1:])
            else:
                if field == "__cxa_throw":
                    how, what = table_index(args[2], None)
                    calls.thrown_destructors.add(what if how == "const" else None)
                hand_on(args)
                given = {v[1] for v in args if v is not None and v[0] == "const"}
                if given:
                    calls.handed_to.setdefault(callee, set()).update(given)
            calls.direct.add(callee)
            if op == 0x12:
                unwind_block()
                dead = True
        elif op in (0x11, 0x13):
            type_index = r.u32()
            r.u32()
            args = call(type_index, 1)
            hand_on(args)
            t = module.types[type_index]
            how, what = table_index(args[-1], t)
            if how == "slot":
                calls.slot_calls.add(what)
            else:
                calls.indirect_types.add(t)
            if op == 0x13:
                unwind_block()
                dead = True
        elif op == 0x1A:
            pop(1)
        elif op in (0x1B, 0x1C):
            if op == 0x1C:
                for _ in range(r.u32()):
                    r.byte()
            hand_on(pop(3)[:2])
            push(1)
        elif op == 0x20:
            variable = r.u32()
            push(1, ("load", None, None) if variable in loaded_locals else None)
        elif op == 0x23:
            r.u32()
            push(1)
        elif op in (0x21, 0x22):
            variable = r.u32()
            value = pop(1)
            hand_on(value)
            is_load = value[0] is not None and value[0][0] == "load"
            loaded[variable] = loaded.get(variable, True) and is_load
            if op == 0x22:
                stack.extend(value)  # the same value, still known
        elif op == 0x24:
            r.u32()
            hand_on(pop(1))
        elif op == 0x25:
            r.u32()
            pop(1)
            push(1)
        elif op == 0x26:
            r.u32()
            hand_on(pop(2))
        elif 0x28 <= op <= 0x35:
            r.u32()
            offset = r.u32()
            address = pop(1)[0]
            if address is not None and address[0] == "field":
                offset, address = (offset + address[1]) & 0xFFFFFFFF, address[2]
            push(1, ("load", offset, address) if op == 0x28 else None)
        elif 0x36 <= op <= 0x3E:
            r.u32()
            r.u32()
            hand_on(pop(2)[1:])
        elif op == 0x3F:
            r.byte()
            push(1)
        elif op == 0x40:
            r.byte()
            pop(1)
            push(1)
        elif op == 0x41:
            value = r.s(32) & 0xFFFFFFFF
            constants.append([value, False])
            push(1, ("const", len(constants) - 1))
        elif op == 0x42:
            # Adjacent stores of constants may be merged into one of 64 bits.
            value = r.s(64) & 0xFFFFFFFFFFFFFFFF
            constants += [[value & 0xFFFFFFFF, True], [value >> 32, True]]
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
                hand_on(pop(3))
            elif sub in (12, 14):
                r.u32()
                r.u32()
                pop(3)
            elif sub == 15:
                r.u32()
                hand_on(pop(2))
                push(1)
            elif sub == 16:
                r.u32()
                push(1)
            elif sub == 17:
                r.u32()
                hand_on(pop(3))
            else:
                raise ValueError(f"unknown instruction 0xFC {sub}")
        elif op in (0x6A, 0x6B):
            b, a = pop(1)[0], pop(1)[0]
            if a is not None and b is not None and a[0] == b[0] == "const":
                # A constant address and an offset: one constant (a vtable's address point).
                x, y = constants[a[1]][0], constants[b[1]][0]
                value = (x + y if op == 0x6A else x - y) & 0xFFFFFFFF
                constants.append([value, False])
                push(1, ("const", len(constants) - 1))
            elif op == 0x6A and a is not None and b is not None and {a[0], b[0]} == {"load",
                                                                                    "const"}:
                # A loaded pointer and a constant offset: the address of a field (or of a
                # vtable's slot).
                base, offset = (a, b) if a[0] == "load" else (b, a)
                push(1, ("field", constants[offset[1]][0], base))
            else:
                push(1)
        else:
            effect = _numeric_effect(op)
            if effect is None:
                raise ValueError(f"unknown instruction 0x{op:02X} in {module.name(index)}")
            pop(effect[0])
            push(effect[1])
    return calls


def invoke_type(module, index):
    """The type of the function an invoke_* import calls: its own without the table index."""
    params, results = module.types[module.func_types[index]]
    if module.imports[index][1].startswith("invoke_j"):
        # A legalized invoke returns its i64 in two halves: the callee returns one i64.
        results = ("i64",)
    return params[1:], results


# The glue's exception helpers that may run a thrown object's destructor (the one __cxa_throw was
# given) from the table.
DESTRUCTOR_HELPERS = ("__cxa_end_catch", "__cxa_decrement_exception_refcount", "__resumeException",
                      "__cxa_rethrow", "__cxa_free_exception")

MANGLED = re.compile(rb"[A-Za-z0-9_$.]+")


def vtable_slots(module, points):
    """The addresses of the function slots of the vtables in the initial data.

    Of the values in points, those that are a vtable's address point (what an object's vptr
    holds): after the offset to the top (0 or negative) and the typeinfo of the class, whose
    second word points to the class's mangled name. Its slots follow, each a table index, up to
    the first word that is none (the next vtable's offset to the top).
    """
    words = module.words
    found = set()
    for point in points:
        if point % 4 or point - 8 not in words or point not in words:
            continue
        offset_to_top = words[point - 8]
        if offset_to_top != 0 and not 0xFFFF0000 <= offset_to_top <= 0xFFFFFFFC:
            continue
        typeinfo = words[point - 4]
        name = module.string_at(words[typeinfo + 4]) if typeinfo + 4 in words else None
        if not name or not MANGLED.fullmatch(name):
            continue
        at = point
        while words.get(at) in module.table:
            found.add(at)
            at += 4
    return found


def can_wait(module, shifted, waiting_imports, program, own_types):
    """For each function from which a waiting import can be reached: the call it makes towards
    it, (callee, how); None for the imports themselves.

    shifted is the same program linked with one more function in the table before all others:
    a table index, in the data or in the code, is one more there, and nothing else changes, so
    the two tell the table indices from the numbers that only look like them. program(name)
    tells the program's own functions from the system libraries'; own_types holds the mangled
    names of the classes whose type_info the program's objects define.
    """
    first = len(module.imports)
    every_calls = {func: read_calls(module, func) for func in range(first, len(module.func_types))}
    shifted_index = {name: index for index, name in shifted.names.items()}
    for slot, func in module.table.items():
        there = shifted.table.get(slot + 1)
        if there is None or shifted.name(there) != module.name(func):
            raise ValueError(f"{module.name(func)} is not one place further in the shifted link's "
                             "table: its first function must come before every other")
    words = module.words
    is_index = {at for at, w in words.items() if (shifted.words.get(at, w) - w) & 0xFFFFFFFF == 1}
    if len(shifted.words) != len(words) or not is_index:
        raise ValueError("the shifted link does not differ from the other by its table alone")
    every_constant = set()
    handed_on = set()  # the table indices the code hands on as values
    for func, calls in every_calls.items():
        other = read_calls(shifted, shifted_index[module.name(func)]).constants
        if len(other) != len(calls.constants):
            raise ValueError(f"{module.name(func)} differs between the two links")
        for place, ((value, handed), (value2, _)) in enumerate(zip(calls.constants, other)):
            every_constant.add(value)
            if (value2 - value) & 0xFFFFFFFF == 1:
                calls.indices.add(place)
                if handed:
                    handed_on.add(value)
    # Where a table index can come from: a constant the code hands on as a value, or an index
    # in the initial data (a vtable's slot, a table of functions, a static object's field). The
    # callees of invokes are constants for the glue alone: a function only invoked is in the
    # table for the glue, never called indirectly.
    pointers = every_constant | set(words.values())
    in_vtables = vtable_slots(module, pointers) & is_index
    # Outside the vtables (which nothing writes), memory holds only the indices handed on and
    # those of the initial data.
    kept = handed_on | {words[at] for at in is_index - in_vtables}
    had = kept | {words[at] for at in in_vtables}

    def typed(slots):
        by_type = {}
        for slot in slots:
            func = module.table.get(slot)
            if func is not None:
                by_type.setdefault(module.types[module.func_types[func]], set()).add(func)
        return by_type

    had_by_type = typed(had)
    kept_by_type = typed(kept)
    at_offset = {}

    def slot_targets(offset, t):
        # An index loaded at an offset from a pointer that was itself loaded (a virtual call:
        # that slot of the vtable the object points to): the word at that offset from any value
        # a pointer can have been given (a constant or a word of the data; a pointer made at run
        # time points to memory outside the vtables), or an index kept outside them.
        if offset not in at_offset:
            at_offset[offset] = typed(words[p + offset] for p in pointers if p + offset in is_index)
        return at_offset[offset].get(t, set()) | kept_by_type.get(t, set())

    destructors = set()
    for calls in every_calls.values():
        for slot in calls.thrown_destructors:
            if slot is None:
                for t in ((("i32",), ("i32",)), (("i32",), ())):
                    destructors |= had_by_type.get(t, set())
            elif slot != 0:
                destructors.add(module.table[slot])
    callers = {}  # callee -> {caller: how it calls}

    own = {func for func in range(first, len(module.func_types)) if program(module.name(func))}

    def edge(caller, callee, how):
        callers.setdefault(callee, {}).setdefault(caller, how)

    def indirect_edge(caller, callee, how):
        # The system libraries call the program's functions through no pointer of theirs.
        if caller in own or callee not in own:
            edge(caller, callee, how)

    for func, calls in every_calls.items():
        for callee in calls.direct:
            edge(func, callee, "calls")
            if callee < first and module.imports[callee][1] in DESTRUCTOR_HELPERS:
                helper = module.imports[callee][1]
                for target in destructors:
                    edge(func, target, f"may destroy a thrown object in {helper}")
        for t in calls.indirect_types:
            for target in had_by_type.get(t, ()):
                indirect_edge(func, target, f"calls indirectly {signature(t)}")
        for offset, t in calls.slot_calls:
            for target in slot_targets(offset, t):
                indirect_edge(func, target, f"calls the slot at {offset} {signature(t)}")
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
    library_calls_program(module, every_calls, in_vtables, own, own_types, way)
    return way


def library_calls_program(module, every_calls, in_vtables, own, own_types, way):
    """Fails when a system library could call a function of the program that can wait.

    They reach the program's functions only where it hands them over: as the override of a
    virtual function of a class of theirs, or as a callback given to one of their functions (a
    static object's destructor to __cxa_atexit, a comparison to qsort). Neither may wait: a
    vtable of a class derived from one of theirs holds no function that can wait, and no
    function that can wait is given to theirs as an argument.
    """
    words = module.words
    first = len(module.imports)

    def name_at(address):
        return (module.string_at(words.get(address + 4, 0)) or b"").decode("ascii", "replace")

    points = [at for at in in_vtables if at - 4 not in in_vtables]  # each vtable's first slot
    vtables_of = {}
    for at in points:
        vtables_of.setdefault(words.get(at - 4), []).append(at)

    def functions_of(at):
        while at in in_vtables:
            yield module.table[words[at]]
            at += 4

    def theirs(typeinfo):
        # A class of the system libraries has its type_info there; a template of theirs made
        # for the program (std::function's) has it in the program's objects.
        return name_at(typeinfo) not in own_types

    def ancestor_typeinfos(typeinfo, depth=0):
        if depth > 64 or typeinfo not in words:
            return []
        kind = name_at(words.get(words[typeinfo] - 4, 0))
        bases = []
        if kind.endswith("__si_class_type_infoE"):
            bases = [words.get(typeinfo + 8, 0)]
        elif kind.endswith("__vmi_class_type_infoE"):
            count = words.get(typeinfo + 12, 0)
            bases = [words.get(typeinfo + 16 + 8 * i, 0) for i in range(min(count, 64))]
        found = []
        for base in bases:
            found += [base] + ancestor_typeinfos(base, depth + 1)
        return found

    problems = []
    for at in sorted(points):
        typeinfo = words.get(at - 4)
        if not any(theirs(base) for base in ancestor_typeinfos(typeinfo)):
            continue
        slot = at
        while slot in in_vtables:
            func = module.table[words[slot]]
            if func in own and func in way:
                problems.append(f"{module.name(func)} overrides a virtual function of the system "
                                f"libraries ({name_at(typeinfo)}) and can wait")
            slot += 4
    for func, calls in every_calls.items():
        if func not in own:
            continue
        for callee, places in calls.handed_to.items():
            if callee >= first and callee in own:
                continue
            for place in places & calls.indices:
                target = module.table.get(calls.constants[place][0])
                if target in own and target in way:
                    problems.append(f"{module.name(func)} gives {module.name(target)}, which can "
                                    f"wait, to {module.name(callee)}")
    if problems:
        raise ValueError("\n".join(sorted(set(problems))))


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


# The name section tells functions of one name apart with a suffix (a class's two destructors).
SUFFIX = re.compile(r"\.\d+$")


def program_symbols(nm, directory):
    """What the program's own objects and archives define (every one in the build directory,
    linked or not: the system libraries are elsewhere): the names of their functions, and the
    mangled names of the classes whose type_info they hold."""
    files = []
    for root, _, names in os.walk(directory):
        files += [os.path.join(root, n) for n in names if n.endswith((".o", ".a"))]
    functions, types = set(), set()
    for i in range(0, len(files), 64):
        for demangle, found in ((True, functions), (False, types)):
            out = subprocess.run([nm, "--defined-only", "--no-sort"] + (["-C"] if demangle else [])
                                 + files[i:i + 64], check=True, capture_output=True,
                                 text=True).stdout
            for line in out.splitlines():
                parts = line.split(" ", 2)
                if len(parts) != 3:
                    continue
                if demangle and parts[1] in "TtWw":
                    found.add(parts[2])
                elif not demangle and parts[2].startswith("_ZTI"):
                    found.add(parts[2][4:])
    if not functions:
        raise ValueError(f"no objects of the program in {directory}")
    return functions, types


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("wasm")
    parser.add_argument("shifted", help="the same link with one more function in the table first")
    parser.add_argument("out")
    parser.add_argument("--import", dest="imports", action="append", required=True)
    parser.add_argument("--why", action="append",
                        help="print how the function of this name (or its start) reaches a wait")
    parser.add_argument("--nm", required=True, help="llvm-nm, to read the program's objects")
    parser.add_argument("--program", required=True,
                        help="the build directory: its objects and archives are the program's")
    args = parser.parse_args()
    program, own_types = program_symbols(args.nm, args.program)
    with open(args.wasm, "rb") as f:
        module = Module(f.read())
    if not module.names:
        sys.exit(f"{args.wasm} has no function names: link it with --profiling-funcs")
    with open(args.shifted, "rb") as f:
        shifted = Module(f.read())
    way = can_wait(module, shifted, args.imports, lambda name: SUFFIX.sub("", name) in program,
                   own_types)
    first = len(module.imports)
    names = sorted(module.name(f) for f in way if f >= first)
    print(f"{len(names)} of {len(module.bodies)} functions can be on the stack in a wait",
          file=sys.stderr)
    # With the waits, the glue calls an invoke's callee through the module's dynCall_ function
    # of its type (and an i64 one through its legalized stub): those are on the stack too.
    for _, field in module.imports:
        if field.startswith("invoke_"):
            names += [f"dynCall_{field[7:]}", f"legalstub$dynCall_{field[7:]}"]
    for wanted in args.why or []:
        found = [f for f in way if module.name(f).startswith(wanted)]
        print(explain(module, way, found[0]) if found else f"{wanted}: cannot wait",
              file=sys.stderr)
    with open(args.out, "w") as f:
        f.write(",".join(list_entry(name) for name in names) + "\n")


if __name__ == "__main__":
    main()
