/*
 * Decodes a data text to UTF-8 and reads it without limits; a failure is tested before the hint,
 * so a text that cannot be read prints its failure alone.
 */
#include "analysis_input.h"

#include <ostream>

#include "input/data_text_reader.h"
#include "input/text_encoding.h"
#include "output/messages.h"

namespace ratemark {

std::optional<Ratings> ReadRatingsForAnalysis(std::string_view bytes, std::ostream& err,
                                              bool showHint) {
    DataTextReading reading = ReadDataText(DecodeText(bytes).utf8, ReaderLimits::Unlimited());
    if (reading.failure) {
        err << MessageText(*reading.failure) << '\n' << std::flush;
        return std::nullopt;
    }
    if (reading.hint && showHint) err << MessageText(*reading.hint) << '\n' << std::flush;
    return std::move(reading.ratings);
}

}  // namespace ratemark
