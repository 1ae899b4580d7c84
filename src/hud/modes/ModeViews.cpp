/*
 * Keeps the intent's object and opening tab; without a tab, DetailsTabKey applies.
 */
#include "hud/modes/ModeViews.hpp"

namespace QMX::Hud {

void ObjectDetailsView::Initialize(const UI::ObjectDetailViewOpenIntent& intent)
{
    detailed_ = intent.DetailedObject;
    tab_ = intent.TabToOpen.value_or(DetailsTabKey);
}

} // namespace QMX::Hud
