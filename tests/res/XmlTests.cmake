# Tests of the XML readers.
