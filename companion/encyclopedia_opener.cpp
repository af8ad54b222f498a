/*
 * Builds TForm4 here, so callers need only a forward-declared QWidget.
 */
#include "companion/encyclopedia_opener.h"

#include "companion/encyclopedia_form.h"

namespace quorhub {

void OpenEncyclopedia(QWidget* owner) {
    vcl::ShowModalAndFree<TForm4>(owner);
}

} // namespace quorhub
