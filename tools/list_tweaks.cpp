// Prints the tweak table, one action per line, or with --markdown the
// reference in docs/TWEAKS.md.
#include <cstdio>
#include <string_view>

#include "tweak_docs.h"

int main(int argc, char** argv) {
    const bool markdown = argc > 1 && std::string_view(argv[1]) == "--markdown";
    if (argc > 1 && !markdown) {
        std::fprintf(stderr, "usage: list_tweaks [--markdown]\n");
        return 2;
    }
    const std::string text =
        markdown ? kro::tweak_reference_markdown() : kro::tweak_table_listing();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}
