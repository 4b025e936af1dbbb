/*
 * Builds the text of a property list from a list of placed frames, in memory, so the caller
 * decides where to write it. Frame entries come out in the order of the vector, followed by one
 * block about the page. The frame names and the texture file name pass through escapeXml on their
 * way into the markup; the numbers go in as they are.
 */
#include "tools/atlaspack/PlistWriter.h"

#include <sstream>

namespace tools {
namespace {

// Works byte by byte, so the bytes of a multi-byte UTF-8 character fall through to the default
// branch unchanged. The input is read once and the output is not scanned again, so an ampersand
// added here is not escaped a second time.
std::string escapeXml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string atlasPlist(const std::vector<AtlasFrame>& frames, const std::string& textureFile, int pageWidth,
                       int pageHeight) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<plist version=\"1.0\">\n"
      << "    <dict>\n"
      << "        <key>frames</key>\n"
      << "        <dict>\n";
    for (const AtlasFrame& f : frames) {
        // Frames are described as untrimmed and unrotated: the offset is zero and the source size
        // equals the frame size. A 30x20 frame at (2, 2) gives {{2,2},{30,20}}.
        o << "            <key>" << escapeXml(f.name) << "</key>\n"
          << "            <dict>\n"
          << "                <key>frame</key>\n"
          << "                <string>{{" << f.x << "," << f.y << "},{" << f.width << "," << f.height
          << "}}</string>\n"
          << "                <key>offset</key>\n"
          << "                <string>{0,0}</string>\n"
          << "                <key>rotated</key>\n"
          << "                <false/>\n"
          << "                <key>sourceColorRect</key>\n"
          << "                <string>{{0,0},{" << f.width << "," << f.height << "}}</string>\n"
          << "                <key>sourceSize</key>\n"
          << "                <string>{" << f.width << "," << f.height << "}</string>\n"
          << "            </dict>\n";
    }
    o << "        </dict>\n"
      << "        <key>metadata</key>\n"
      << "        <dict>\n"
      << "            <key>format</key>\n"
      << "            <integer>2</integer>\n"
      << "            <key>realTextureFileName</key>\n"
      << "            <string>" << escapeXml(textureFile) << "</string>\n"
      << "            <key>size</key>\n"
      << "            <string>{" << pageWidth << "," << pageHeight << "}</string>\n"
      << "            <key>textureFileName</key>\n"
      << "            <string>" << escapeXml(textureFile) << "</string>\n"
      << "        </dict>\n"
      << "    </dict>\n"
      << "</plist>\n";
    return o.str();
}

}  // namespace tools
