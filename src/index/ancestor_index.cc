#include "index/ancestor_index.h"

#include <bit>
#include <cstring>

namespace kinrow {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

namespace {

// A build writes and reads back every entry, so on a little-endian machine
// the bytes are copied as they stand.
template <typename T, typename U>
void putLittleEndian(std::uint8_t* out, T value) {
  const U bits = std::bit_cast<U>(value);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &bits, sizeof(U));
  } else {
    for (std::size_t i = 0; i < sizeof(U); ++i) out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  }
}

template <typename T, typename U>
T getLittleEndian(const std::uint8_t* in) {
  U bits = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, in, sizeof(U));
  } else {
    for (std::size_t i = 0; i < sizeof(U); ++i) bits |= static_cast<U>(in[i]) << (8 * i);
  }
  return std::bit_cast<T>(bits);
}

}  // namespace

std::array<std::uint8_t, AncestorIndexRecordLength> encodeIndexEntry(const AncestorIndexEntry& entry) {
  std::array<std::uint8_t, AncestorIndexRecordLength> bytes{};
  putLittleEndian<double, std::uint64_t>(bytes.data(), entry.ahnentafelNumber);
  putLittleEndian<float, std::uint32_t>(bytes.data() + 8, entry.rin);
  return bytes;
}

AncestorIndexEntry decodeIndexEntry(std::span<const std::uint8_t, AncestorIndexRecordLength> bytes) {
  return AncestorIndexEntry{getLittleEndian<double, std::uint64_t>(bytes.data()),
                            getLittleEndian<float, std::uint32_t>(bytes.data() + 8)};
}

AncestorIndexEntry AncestorIndexReader::entry(std::uint64_t i, Loc at) {
  std::array<std::uint8_t, AncestorIndexRecordLength> buffer;
  const std::span<const std::uint8_t> bytes = index_.view(static_cast<std::int64_t>(i) - 1, buffer, at);
  return decodeIndexEntry(bytes.first<AncestorIndexRecordLength>());
}

}  // namespace kinrow
