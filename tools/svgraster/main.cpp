// svgraster: renders one SVG (sized in design units) to a PNG at a pixel scale.
//   svgraster [--scale 2.5] input.svg output.png

#include <cstdio>

#include "tools/common/CommandLine.h"
#include "tools/common/SvgRasteriser.h"

int main(int argc, char** argv) {
    tools::CommandLine cl = tools::CommandLine::parse(argc, argv);
    if (cl.positional.size() != 2) {
        std::fprintf(stderr, "usage: svgraster [--scale S] input.svg output.png\n");
        return 2;
    }
    const double scale = cl.number("--scale", 2.5);
    tools::Image image;
    std::string error;
    if (!tools::loadArt(cl.positional[0], scale, image, error) ||
        !tools::writePng(cl.positional[1], image, error)) {
        std::fprintf(stderr, "svgraster: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
