# Tests of the file blocks.
