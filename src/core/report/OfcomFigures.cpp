/*
 * Holds the regulator's amounts, provider lists and sources as one constant object that callers
 * share by reference; the reference stays valid until static objects are destroyed at exit.
 */
#include "report/OfcomFigures.h"

namespace skelvane {

const OfcomFigures& OfcomFigures::current() {
    // The values fill the members by position, in the order the struct declares them. Neighbouring
    // literals without a comma between them form one string, so a lost comma would shift every
    // later value.
    static const OfcomFigures figures{
        "£10.34",
        "£32.31",
        "£6.46",
        "Ofcom, automatic compensation (page updated 20 July 2026, checked 30 November 2026)",
        "https://www.ofcom.org.uk/phones-and-broadband/service-quality/automatic-compensation-"
        "what-you-need-to-know",
        {"BT", "EE", "Hyperoptic", "Plusnet", "Sky (including NOW Broadband)",
         "TalkTalk (with restrictions off the Openreach network)", "Utility Warehouse",
         "Virgin Media", "Vodafone", "Zen Internet"},
        "Ofcom, Better Broadband Speed Information: 2022 Voluntary Code of Practice "
        "(Residential), published 21 September 2022, in force from 21 December 2022 (read 30 "
        "November 2026)",
        "https://www.ofcom.org.uk/siteassets/resources/documents/phones-telecoms-and-internet/"
        "information-for-industry/broadband-speeds/2022-voluntary-code-of-practice-broadband-"
        "speeds-residential.pdf",
        {"BT", "EE", "Plusnet", "TalkTalk", "Utility Warehouse", "Virgin Media", "Zen"},
    };
    return figures;
}

} // namespace skelvane
