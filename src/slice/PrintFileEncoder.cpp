#include "slice/PrintFileEncoder.h"

PrintFileEncoder *encoder = nullptr;

PrintFileEncoder::~PrintFileEncoder() = default;
