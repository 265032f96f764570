// Info.plist: any bytes give either nothing or string values under non-empty
// keys, and never crash the reader.
#include "fuzz_check.h"
#include "system/info_plist.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QHash<QString, QString> values = InfoPlist::parse(bytes);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        fuzzCheck(!it.key().isEmpty(), "keys are not empty");
    // Reading is pure: the same bytes give the same values.
    fuzzCheck(InfoPlist::parse(bytes) == values, "the same values twice");
    return 0;
}
