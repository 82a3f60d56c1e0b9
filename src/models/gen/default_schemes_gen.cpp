// Writes the colour schemes of the default seed, for every variant and both
// brightnesses, as C++ source. The app is built with them, so the scheme it
// starts with is never computed on the way to the first frame.
#include <cstdio>

#include "models/color_scheme.h"

using namespace vantrel;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) return 1;
    std::fprintf(out, "// Generated at build time by default_schemes_gen from ColorScheme::fromSeed: do not edit.\n");
    for (const DynamicSchemeVariant variant : enumValues<DynamicSchemeVariant>()) {
        for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
            const ColorScheme s = ColorScheme::fromSeed(kDefaultSeedColor, brightness, variant);
            std::fprintf(out, "{DynamicSchemeVariant::%s, Brightness::%s, {", enumName(variant).toLatin1().constData(),
                         enumName(brightness).toLatin1().constData());
#define VANTREL_SCHEME_VALUE(name) std::fprintf(out, "0x%08xu, ", unsigned(s.name));
            COLOR_SCHEME_ROLES(VANTREL_SCHEME_VALUE)
#undef VANTREL_SCHEME_VALUE
            std::fprintf(out, "}},\n");
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
