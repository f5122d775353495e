/*
 * Gives each rate table its table name, as PrefetchedMasterData uses it in its messages.
 */
#include "MasterData.h"

namespace zuva {

const char *rateTableName(RateTable table)
{
    switch (table) {
    case RateTable::Ertragsanteile: return "FA_Ertragsanteile";
    case RateTable::SekundaereTransfers: return "FA_Sekundäre_Transfers";
    case RateTable::ErtragsanteileRed: return "FA_Ertragsanteile_Red";
    case RateTable::ErtragsanteileRedMax: return "FA_Ertragsanteile_Red_Max";
    case RateTable::SekundaereTransfersRed: return "FA_Sekundäre_Transfers_Red";
    case RateTable::SekundaereTransfersRedMax: return "FA_Sekundäre_Transfers_Red_Max";
    case RateTable::UmlageJugendwohlfahrt: return "Umlage_Jugendwohlfahrt";
    case RateTable::UmlageSozialhilfe: return "Umlage_Sozialhilfe";
    case RateTable::UmlageQVKAS: return "Umlage_QVKAS";
    }
    // A value outside the enumerators, which the switch does not reach, falls through to an empty
    // name.
    return "";
}

} // namespace zuva
