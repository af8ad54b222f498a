// Opens the encyclopedia window modally over `owner` and frees it when it closes.
#pragma once

class QWidget;

namespace quorhub {

void OpenEncyclopedia(QWidget* owner);

} // namespace quorhub
