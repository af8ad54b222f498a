/*
 * Opens the viewers by storing the file name in a global before the modal form is shown, since the
 * form has no parameter for it.
 */
#include "companion/viewer_openers.h"

#include "companion/lif_form.h"
#include "companion/vcl/form.h"
#include "companion/zul_form.h"

namespace quorhub {

void OpenZulViewer(QWidget* owner, const std::string& mapFileName) {
    MapFileName = mapFileName;
    vcl::ShowModalAndFree<TZulForm1>(owner);
}

void OpenLifViewer(QWidget* owner, const std::string& spriteFileName) {
    SpriteFileName = spriteFileName;
    vcl::ShowModalAndFree<TLifForm1>(owner);
}

} // namespace quorhub
