#pragma once
// Prints the key help to standard output, the first time only.
void PrintConsoleBanner();
