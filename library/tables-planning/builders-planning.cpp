// Builders whose tables have not been carried into the project yet fail with error 5.
#include "fenu/model.h"

namespace fenu {
void Honorarberechnung::AddTafel01() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel02() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel03() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel04() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel05() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel06() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel07() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel08() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel09() { throw Error(kInvalidCall); }
void Honorarberechnung::AddTafel10() { throw Error(kInvalidCall); }
}  // namespace fenu
