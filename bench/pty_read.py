# SPDX-License-Identifier: GPL-3.0-or-later
"""Reading what a program in a pseudo-terminal writes, for the measuring scripts."""

import os
import select


def read_some(fd, timeout):
    """What the program wrote within `timeout` seconds: b"" when nothing came, None once the
    terminal is closed."""
    ready, _, _ = select.select([fd], [], [], timeout)
    if not ready:
        return b""
    try:
        chunk = os.read(fd, 65536)
    except OSError:
        return None
    return chunk or None
