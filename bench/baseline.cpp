// The floor for the survey's cost: a process that links the same standard library, reads five
// lines through the same streams and answers each.
#include <iostream>
#include <string>

int main() {
    std::string line;
    for (int i = 0; i < 5 && std::getline(std::cin, line); ++i) {
        std::cout << line << std::endl;
    }
}
