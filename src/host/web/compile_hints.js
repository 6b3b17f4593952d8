//# allFunctionsCalledOnLoad
// (Put first in index.js.) Most of the page's script runs at its start, so the browser is asked
// to compile all of it while it streams in, off the page's thread, rather than each function on
// its first call, in the way of the program's first screen.
