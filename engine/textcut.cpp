/*
 * Cuts the middle out of an over-long text; the result exceeds maxBytes by the length of the
 * marker line.
 */
#include "engine/textcut.h"

namespace Vessin {

std::string CutMiddle(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // maxBytes 9 and 20 bytes of text give 4 head bytes, 5 tail bytes and 11 left out.
    const std::size_t head = maxBytes / 2;
    const std::size_t tail = maxBytes - head;
    std::string cut(text.substr(0, head));
    cut += "\n... (" + std::to_string(text.size() - head - tail) + " bytes left out) ...\n";
    cut += text.substr(text.size() - tail);
    return cut;
}

} // namespace Vessin
