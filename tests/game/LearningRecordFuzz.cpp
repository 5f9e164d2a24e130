// Learning-record files of any content: taken whole or refused, never read past their end. A
// record taken must write back byte for byte what was read, and go on taking answers within the
// file's bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/LearningRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LearningRecord record;
    if (!record.Decode(data, size)) return 0;
    std::vector<unsigned char> again = record.Encode();
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
        PracticeAnswer answer = {data[i] % 100, data[i + 1] % 100, data[i] % 100 == data[i + 1] % 100,
                                 (data[i] & 1) != 0, static_cast<float>(data[i + 1]) / 50.0f};
        record.Note(answer, i);
    }
    LearningRecord read;
    std::vector<unsigned char> bytes = record.Encode();
    if (bytes.size() > LearningRecord::MaxFileSize || !read.Decode(bytes.data(), bytes.size())) {
        std::abort();
    }
    for (int card = 0; card < LearningRecord::Cards; ++card) {
        float weight = read.Weight(card);
        if (!(weight > 0.0f && weight <= 7.0f)) std::abort();
    }
    return 0;
}
