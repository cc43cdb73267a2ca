# Whole-file readers and writers.
