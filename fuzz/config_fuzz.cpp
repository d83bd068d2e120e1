// config/config.config: reading, parsing and every key of the window settings.
#include "engine/applicationsystem.h"
#include "fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vessin::AppConfig config;
    Vessin::LoadAppConfig(Vessin::WriteFuzzInput(data, size), config);
    return 0;
}
