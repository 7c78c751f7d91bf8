// The yardstick for the show's start: a C++ program that only prints, built as any is.

#include <iostream>

int main() { std::cout << "hello\n"; }
