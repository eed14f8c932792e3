#include "twips.h"

namespace vc {
namespace {

double scaleInUse = 1.0;

} // namespace

double layoutScale() { return scaleInUse; }

void setLayoutScale(double scale) { scaleInUse = scale > 0 ? scale : 1.0; }

} // namespace vc
