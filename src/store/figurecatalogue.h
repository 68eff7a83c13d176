#pragma once

// The figure catalogue: every field of the period's pages and every figure of
// the report, described once. For each it holds the control name (the window's
// object name and the page model's key), the kind, the reporting-database column,
// the caption on the page, the printed summary's label, the XML file's typ where
// it has one, and the group it belongs to. Pages build their controls from these
// tables; the loads, saves, the import, the XML file, the printed summary, the
// comparison of periods and its charts read the figures from here.
//
// doc/figures.md explains what each control name holds.

#include "controllookup.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace store {

// The period's pages, with their titles.
enum class Page { Institution, Capital, Rules, Statistics, ActiveLost };

constexpr std::string_view pageTitle(Page page)
{
    switch (page) {
    case Page::Institution:
        return "Dane Funduszu";
    case Page::Capital:
        return "Kapitał pożyczkowy";
    case Page::Rules:
        return "Zasady gospodarowania";
    case Page::Statistics:
        return "Dane zbiorcze";
    case Page::ActiveLost:
        return "Aktywne i stracone pożyczki";
    }
    return {};
}

// ---------------------------------------------------------------------------
// Fields

enum class FieldKind {
    Text,    // a text edit or a combo box
    Date,    // a date picker
    Count,   // numeric edit, whole number
    Money,   // numeric edit, fixed-point money with four decimals, shown with two
    Decimal, // numeric edit, floating value, shown with two decimals
};

// How a value is written back to its column.
enum class SaveAs { Text, Date, Integer, Number, Currency, None };

// Items of the combo boxes that accept no typing.
enum class Choices { None, LegalForm, YesNo, YesNoNotApplicable };

struct FieldSpec
{
    std::string_view control;
    FieldKind kind;
    std::string_view column; // empty: not stored
    SaveAs saveAs;
    std::string_view caption;
    int maxLength = 0; // text edits: most characters; 0 = no limit
    Choices choices = Choices::None;
    std::string_view suffix = {}; // numeric edits: shown after the number when not focused
};

inline constexpr std::array<std::string_view, 5> LegalFormItems{"", "Spółka Akcyjna", "Spółka Z O.O.", "Fundacja",
                                                                "Stowarzyszenie"};
inline constexpr std::array<std::string_view, 3> YesNoItems{"", "Tak", "Nie"};
inline constexpr std::array<std::string_view, 4> YesNoNotApplicableItems{"", "Tak", "Nie", "Nie dotyczy"};

// Page "Dane Funduszu", table DANE_INST, in tab order.
inline constexpr std::array<FieldSpec, 11> InstitutionFields{{
    {"cb_forma_inst", FieldKind::Text, "FORMA", SaveAs::Text, "Forma prawna", 25, Choices::LegalForm},
    {"e_nazwa_inst", FieldKind::Text, "NAZWA", SaveAs::Text, "Nazwa instytucji prowadzącej fundusz pożyczkowy", 100},
    {"e_nip_inst", FieldKind::Text, "NIP", SaveAs::Text, "NIP", 15},
    {"e_krs_inst", FieldKind::Text, "KRS", SaveAs::Text, "KRS", 30},
    {"e_adres_inst", FieldKind::Text, "ADRES", SaveAs::Text, "Ulica nr domu/ lokal", 50},
    {"e_kod_inst", FieldKind::Text, "KOD_POCZTA", SaveAs::Text, "Kod pocztowy / poczta", 30},
    {"e_miasto_inst", FieldKind::Text, "MIASTO", SaveAs::Text, "Miejscowość", 30},
    {"e_tel_inst", FieldKind::Text, "TELEFON", SaveAs::Text, "Telefon", 30},
    {"dt_rok_inst", FieldKind::Date, "ROK_ZAL", SaveAs::Date, "Rok założenia"},
    {"e_fax_inst", FieldKind::Text, "FAX", SaveAs::Text, "Fax", 30},
    {"e_mail_inst", FieldKind::Text, "EMAIL", SaveAs::Text, "E-mail", 30},
}};

// Page "Zasady gospodarowania", table ZASADY, in tab order: each rule's field,
// the printed summary's label and, for the yes/no rules the XML file lists among
// "zasady_gospodarowania_tak_nie", its typ (the other rules have tags of their own).
// Each rule also has its place on the page: the rules stand in two columns, each
// read from top to bottom.
struct RulePlace
{
    int column; // 0 left, 1 right
    int line;   // from the top
};

struct RuleSpec
{
    FieldSpec field;
    std::string_view summaryLabel;
    std::string_view xmlTyp;     // empty: not a "zasady_gospodarowania_tak_nie" entry
    std::string_view columnType; // the column's type in CREATE TABLE ZASADY
    RulePlace place;
};

inline constexpr std::array<RuleSpec, 13> Rules{{
    {{"cb_fundusz", FieldKind::Text, "FUN_NIE_ZYS", SaveAs::Text, "Fundusz nie działa dla zysku", 0, Choices::YesNo},
     "Fundusz nie działa dla\rzysku",
     "fundusz_nie_dziala_dla_zysku",
     "VARCHAR(15)",
     {0, 0}},
    {{"cb_analiza", FieldKind::Text, "PO_ANALIZ", SaveAs::Text,
      "Fundusz udziela pożyczek po analizie  ryzyka niespłacenia i po ustanowieniu zabezpieczenia", 0, Choices::YesNo},
     "Fundusz udziela pożyczek\rpo analizie ryzyka...",
     "fundusz_udziela_pozyczek_po_analizie_ryzyka_niesplacenia_i_po_ustanowieniu_zabezpieczenia",
     "VARCHAR(15)",
     {0, 1}},
    {{"cb_syt", FieldKind::Text, "TRUD_SYT", SaveAs::Text,
      "Pożyczki udzielane są przedsiębiorcom nie będącym w trudnej sytuacji", 0, Choices::YesNo},
     "Pożyczki udzielane są\rdla przedsiębiorców w nie\rtrudnej sytuacji",
     "pozyczki_udzielane_sa_przedsiebiorcom_nie_bedacym_w_trudnej_sytuacji",
     "VARCHAR(15)",
     {0, 2}},
    {{"cb_pot", FieldKind::Text, "POT_EKO", SaveAs::Text, "Fundusz posiada odpowiedni potencjał ekonomiczny", 0,
      Choices::YesNo},
     "Fundusz posiada\rodpowiedni poencjał ekon.",
     "fundusz_posiada_odpowiedni_potencjal_ekonomiczny",
     "VARCHAR(15)",
     {1, 3}},
    {{"e_zinne", FieldKind::Text, "INNE", SaveAs::Text, "Inne", 80}, "Inne", {}, "VARCHAR(80)", {1, 6}},
    {{"cb_kwal", FieldKind::Text, "KWAL_PRAC", SaveAs::Text,
      "Fundusz zatrudnia pracowników posiadających odpowiednie kwalifikacje", 0, Choices::YesNo},
     "Fundusz zatrudnia \rpracowników z odpowiednimi\rkwalifikacjami",
     "fundusz_zatrudnia_pracownikow_posiadajacych_odpowiednie_kwalifikacje",
     "VARCHAR(15)",
     {0, 3}},
    {{"jv_max", FieldKind::Money, "MAX_POZ", SaveAs::Number, "Maxymalna wielkość pożyczki"},
     "Maxymalna wielkość\rpożyczki",
     {},
     "DECIMAL(15,2)",
     {1, 1}},
    {{"jv_min_opr", FieldKind::Decimal, "MIN_OPR", SaveAs::Number, "Minimalne oprocentowanie", 0, Choices::None, " %"},
     "Minimalne oprocentowanie",
     {},
     "DECIMAL(15,2)",
     {1, 0}},
    {{"cb_wym_tech", FieldKind::Text, "WYM_TECH", SaveAs::Text,
      "Podmiot spełnia wymagania w zakresie potencjału technicznego zgodnie z punktem II 1 \"Standardu funduszu "
      "pożyczkowego i usługi finansowej polegającej na udzielaniu pożyczki\" ",
      0, Choices::YesNoNotApplicable},
     "Podmiot spełnia\rwymagania w zakresie\rpot. technicznego",
     "podmiot_spelnia_wymagania_w_zakresie_potencjalu_technicznego_zgodnie_z_punktem_ii_1_standardu_funduszu_"
     "pozyczkowego_i_uslugi_finansowej_polegajacej_na_udzielaniu_pozyczki",
     "VARCHAR(15) CHARACTER SET NONE",
     {1, 4}},
    {{"cb_wym_eko", FieldKind::Text, "WYM_EKO", SaveAs::Text,
      "Podmiot spełnia wymagania w zakresie potencjału ekonomicznego zgodnie z punktem II 2 \"Standardu funduszu "
      "pożyczkowego i usługi finansowej polegającej na udzielaniu pożyczki\" ",
      0, Choices::YesNoNotApplicable},
     "Podmiot spełnia\rwymagania w zakresie\rpot. ekonomicznego",
     "podmiot_spelnia_wymagania_w_zakresie_potencjalu_ekonomicznego_zgodnie_z_punktem_ii_2_standardu_funduszu_"
     "pozyczkowego_i_uslugi_finansowej_polegajacej_na_udzielaniu_pozyczki",
     "VARCHAR(15) CHARACTER SET NONE",
     {0, 4}},
    {{"cb_wym_usl", FieldKind::Text, "WYM_USL", SaveAs::Text,
      "Podmiot spełnia wymagania w zakresie jakości usług zgodnie z punktem II 3 \"Standardu funduszu pożyczkowego "
      "i usługi finansowej polegającej na udzielaniu pożyczki\"",
      0, Choices::YesNoNotApplicable},
     "Podmiot spełnia\rymagania w zakresie\rjakości usług",
     "podmiot_spelnia_wymagania_w_zakresie_jakosci_uslug_zgodnie_z_punktem_ii_3_standardu_funduszu_pozyczkowego_i_"
     "uslugi_finansowej_polegajacej_na_udzielaniu_pozyczki",
     "VARCHAR(15) CHARACTER SET NONE",
     {1, 5}},
    {{"cb_et_zaw", FieldKind::Text, "ET_ZAW", SaveAs::Text,
      "Fundusz przestrzega zasad etyki zawodowej zgodnie z punktem II 4 \"Standardu funduszu pożyczkowego i usługi "
      "finansowej polegającej na udzielaniu pożyczki\"",
      0, Choices::YesNoNotApplicable},
     "Fundusz\rprzestrzega\rzasad etyki zaw.",
     "fundusz_przestrzega_zasad_etyki_zawodowej_zgodnie_z_punktem_ii_4_standardu_funduszu_pozyczkowego_i_uslugi_"
     "finansowej_polegajacej_na_udzielaniu_pozyczki",
     "VARCHAR(15) CHARACTER SET NONE",
     {0, 5}},
    {{"Okres_spl", FieldKind::Count, "OKRES_SPL", SaveAs::Integer, "Maxymalny okres spłaty pożyczki"},
     "Maxymalny okres\rspłaty pożyczki",
     {},
     "INTEGER",
     {1, 2}},
}};

// The rules' fields alone, in tab order.
inline constexpr std::array<FieldSpec, Rules.size()> RuleFields = [] {
    std::array<FieldSpec, Rules.size()> fields{};
    for (std::size_t i = 0; i < Rules.size(); ++i)
        fields[i] = Rules[i].field;
    return fields;
}();

// The rule of control `control`; throws std::logic_error on an unknown name.
inline const RuleSpec &rule(std::string_view control)
{
    return rowByControl(Rules, control, [](const RuleSpec &r) { return r.field.control; });
}

inline const FieldSpec &ruleField(std::string_view control)
{
    return rule(control).field;
}

// Page "Aktywne i stracone pożyczki", table AKT_STR: one row per item, with the
// printed summary's label and the XML file's typ of the row (the loss ratio has a
// tag of its own there). The XML typ of the terminated loans is spelt right,
// unlike the page's caption.
struct ActiveLostRow
{
    std::string_view number;
    std::string_view caption;
    FieldSpec count;
    FieldSpec value;
    std::string_view summaryLabel;
    std::string_view xmlTyp;
};

inline constexpr std::array<ActiveLostRow, 7> ActiveLostRows{{
    {"1.",
     "Pożyczki aktywne na koniec okresu sprawozdawczego (obowiązujące umowy)",
     {"Jvl_poz_akt", FieldKind::Count, "PA_L", SaveAs::Integer, ""},
     {"Jvw_poz_akt", FieldKind::Money, "PA_W", SaveAs::Number, ""},
     "Pożyczki aktywne",
     "Pożyczki aktywne na koniec okresu sprawozdawczego (obowiązujące umowy)"},
    {"1 a.",
     "- spłacane terminowo (opóźnienia w spłacie nie przekraczające 30 dni)",
     {"Jvl_splac_term", FieldKind::Count, "ST_L", SaveAs::Integer, ""},
     {"Jvw_splac_term", FieldKind::Money, "ST_W", SaveAs::Number, ""},
     "-spłacane terminowo",
     "- spłacane terminowo (opóźnienia w spłacie nie przekraczające 30 dni)"},
    {"1 b.",
     "- pożyczki o opóźnieniach w spłacie od 31 do 90 dni",
     {"Jvl_po_31_180", FieldKind::Count, "PO_31_180_L", SaveAs::Integer, ""},
     {"Jvw_po_31_180", FieldKind::Money, "PO_31_180_W", SaveAs::Number, ""},
     "-poż. o opóźnieniach od 31 do 90 dni",
     "- pożyczki o opóźnieniach w spłacie od 31 do 90 dni"},
    {"1 c.",
     "- pożyczki o opóźnieniach w spłacie powyżej 90 dni",
     {"Jvl_po_180", FieldKind::Count, "PO_180_L", SaveAs::Integer, ""},
     {"Jvw_po_180", FieldKind::Money, "PO_180_W", SaveAs::Number, ""},
     "-poż. o opóźnieniach powyżej 90 dni",
     "- pożyczki o opóźnieniach w spłacie powyżej 90 dni"},
    {"2.",
     "Pożyczki dla których zostały wypowiedziane umowy pożyczkowe, w tym podlegające widykacji",
     {"Jvl_pw", FieldKind::Count, "PW_L", SaveAs::Integer, ""},
     {"Jvw_pw", FieldKind::Money, "PW_W", SaveAs::Number, ""},
     "-poż. wypowiedziane, windykowane",
     "Pożyczki dla których zostały wypowiedziane umowy pożyczkowe, w tym podlegające windykacji"},
    {"3.",
     "Pożyczki stracone w danym okresie",
     {"Jvl_poz_strac", FieldKind::Count, "PS_L", SaveAs::Integer, ""},
     {"Jv_poz_strac", FieldKind::Money, "PS_W", SaveAs::Number, ""},
     "Pożyczki stracone",
     "Pożyczki stracone w danym okresie"},
    {"4.",
     "Współczynnik strat w danym okresie",
     {"Jvl_wspol_strat", FieldKind::Decimal, "WSDO_L", SaveAs::Number, "", 0, Choices::None, " %"},
     {"Jvw_wspol_strat", FieldKind::Decimal, "WSDO_W", SaveAs::Number, ""},
     "Wsp. strat w danym okresie",
     "Współczynnik strat w danym okresie"},
}};

// The row whose count control is `countControl`; throws std::logic_error on an unknown name.
inline const ActiveLostRow &activeLostRow(std::string_view countControl)
{
    return rowByControl(ActiveLostRows, countControl, [](const ActiveLostRow &r) { return r.count.control; });
}

// Page "Kapitał pożyczkowy": the fields that are not grids.
inline constexpr std::array<FieldSpec, 4> CapitalFields{{
    {"cb_grupa", FieldKind::Text, "", SaveAs::None, "Grupa"},
    {"JvValidateEdit7", FieldKind::Money, "", SaveAs::None, "Suma:"},
    {"Prz_kw", FieldKind::Decimal, "KWOTA", SaveAs::Number, "Przyrost(+)/spadk(-) kapitału"},
    {"Przyr_spad", FieldKind::Text, "NAZWA", SaveAs::Text, "Przyczyna przyrostu lub spadku kapitału", 99},
}};

// ---------------------------------------------------------------------------
// "Dane zbiorcze"

// One count/value pair of the aggregate loan statistics (table POZYCZKI, page
// "Dane zbiorcze"). Everything that handles the 32 pairs reads this table.
struct StatisticPair
{
    std::string_view countColumn;
    std::string_view valueColumn;
    std::string_view countControl;
    std::string_view valueControl;
    int group; // index into StatisticGroups
    std::string_view caption;
    std::string_view summaryLabel; // the printed summary's column label
    std::string_view xmlTyp;       // the XML file's typ of the category
    // Whether the category is one of the parts that split the loans of its
    // breakdown, or only counts a subset of the part before it ("w tym ...": the
    // social-economy loans are counted among "Inne" too).
    bool splitsLoans = true;
};

// One breakdown of the page: its heading and the sum fields of its rows.
struct StatisticGroup
{
    std::string_view heading;
    std::string_view countSum;
    std::string_view valueSum;
    bool sumReadOnly;
    std::string_view summaryHeading; // the printed summary's heading of the breakdown
    // Whether the breakdown's parts add up to the loans granted in the period and
    // their value by construction: every disbursement falls in exactly one loan-size
    // bracket. The consistency check compares the other breakdowns with it.
    bool grantedTotal = false;
};

inline constexpr std::array<StatisticGroup, 8> StatisticGroups{{
    {"Według typu przedsiębiorstwa", "Jvl_r", "Jvw_r", false, "TYP PRZED."},
    {"Według przeznaczenia", "Jvl_poz", "Jvw_poz", false, "PRZEZNACZENIE"},
    {"Według sektora działalności pożyczkobiorcy", "sl_dzial", "sw_dzial", true, "SEKTOR DZIAŁ."},
    {"Według wielkości udzielonej pożyczki", "Jvl_ra", "Jvw_ra", false, "WIELKOŚĆ UDZIELONEJ\rPOŻYCZKI", true},
    {"Według statusu przedsiębiorstwa", "sl_stat", "sw_stat", false, "STATUS PRZED."},
    {"Według płci przedsiębiorcy", "sl_plec", "sw_plec", false, "PŁEĆ PRZED."},
    {"Według rodzaju klienta funduszu pożyczkowego", "sl_rodz", "sw_rodz", false, "RODZAJ KLIENTA"},
    {"Według miejsca zarejestrowania działalności gospodarczej lub miejsca pochodzenia pożyczkobiorcy", "sl_zarej",
     "sw_zarej", false, "MIEJSCE ZAREJESTR.\rDZIAŁALNOŚCI"},
}};

// In the column order of the POZYCZKI row statement; captions as the page heads its columns.
inline constexpr std::array<StatisticPair, 32> StatisticPairs{{
    {"MIKRO_LS", "MIKRO_WS", "Jvl_mik", "Jvw_mik", 0, "mikro", "Mikro", "typ mikro"},
    {"MALE_LS", "MALE_WS", "Jvl_mal", "Jvw_mal", 0, "małe", "Małe", "typ male"},
    {"SREDNIE_LS", "SREDNIE_WS", "Jvl_sred", "Jvw_sred", 0, "średnie", "Średnie", "typ srednie"},
    {"INNE_LS", "INNE_WS", "Jvl_in", "Jvw_in", 0, "Inne", "Inne", "typ inne"},
    {"EKO_LS", "EKO_WS", "Jvl_ek", "Jvw_ek", 0, "w tym inst ekon i społ", "Ekonom. społ.", "typ spoleczne", false},
    {"OBROT_LS", "OBROT_WS", "Jvl_obr", "Jvw_obr", 1, "obrotowy", "Obrotowa", "przeznaczenie obrotowy"},
    {"INWES_LS", "INWES_WS", "Jvl_inw", "Jvw_inw", 1, "inwestycyjny", "Inwest.", "przeznaczenie inwestycyjny"},
    {"IO_LS", "IO_WS", "Jvl_oi", "Jvw_oi", 1, "inwestycyjno - obrotowy", "Inwest-obrotowa",
     "przeznaczenie inwestycyjno-obrotowy"},
    {"RO_LS", "RO_WS", "l_rol", "w_rol", 2, "rolnictwo,leśnictwo, łowiectwo i rybactwo (PKD 01-03)", "Rolnictwo,..",
     "dzialalnosc PKD 01"},
    {"GOR_LS", "GOR_WS", "l_gor", "w_gor", 2, "górnictwo i wydobywanie (PKD 05-09)", "Górnictwo..",
     "dzialalnosc PKD 05"},
    {"PRZET_LS", "PRZET_WS", "l_przet", "w_przet", 2, "przetwórstwo przemysłowe (PKD 10-33)", "Przetwórstwo",
     "dzialalnosc PKD 10"},
    {"DZIAL_LS", "DZIAL_WS", "l_dzial", "w_dzial", 2,
     "działalność związana z wytwarzaniem i zaopatrywaniem w energię elektryczną, gaz, wodę, oraz gospodarowanie "
     "ściekami i odpadami (PKD 35-39)",
     "Wytwarzanie i zaop...", "dzialalnosc PKD 35"},
    {"BUD_LS", "BUD_WS", "l_bud", "w_bud", 2, "budownictwo (PKD 41-43)", "Budownictwo", "dzialalnosc PKD 41"},
    {"HAN_LS", "HAN_WS", "l_han", "w_han", 2, "handel (PKD 45-47)", "Handel", "dzialalnosc PKD 45"},
    {"TRAN_LS", "TRAN_WS", "l_tran", "w_tran", 2, "transport (PKD 49-53)", "Transport", "dzialalnosc PKD 49"},
    {"US_LS", "US_WS", "l_poz", "w_poz", 2, "pozostałe usługi (PKD 55-96)", "Pozostałe", "dzialalnosc PKD 55"},
    {"IN_LS", "IN_WS", "l_in", "w_in", 2, "inne rodzaje działalności (PKD 97-99)", "Inne rodzaje",
     "dzialalnosc PKD 97"},
    {"JVL_10", "JVW_10", "Jvl_10", "Jvw_10", 3, "< 10 tys", "<10 tys. zł", "kwota do 10"},
    {"JVL_10_30", "JVW_10_30", "Jvl_10_30", "Jvw_10_30", 3, "pow. 10 - 30 tys", "pow. 10-30 tys.", "kwota 10-30"},
    {"JVL_30_50", "JVW_30_50", "Jvl_30_50", "Jvw_30_50", 3, "pow. 30 - 50 tys", "pow. 30-50 tys.", "kwota 30-50"},
    {"JVL_50_120", "JVW_50_120", "Jvl_50_120", "Jvw_50_120", 3, "pow. 50 -120 tys", "pow. 50-120 tys", "kwota 50-120"},
    {"JVL_120_300", "JVW_120_300", "Jvl_120_300", "Jvw_120_300", 3, "pow.120 - 300 tys", "pow. 120-300 tys",
     "kwota 120-300"},
    {"JVL_300", "JVW_300", "Jvl_300", "Jvw_300", 3, "pow. 300 tys", "pow. 300 tys", "kwota pow. 300"},
    {"S_PRZP_LS", "S_PRZP_WS", "l_12mc", "w_12mc", 4,
     "rozpoczynający działalność gospodarczą (do 12 m-cy od zarejstrowania)", "Rozpoczynający dział.",
     "status rozpoczynajacy"},
    {"S_PRZK_LS", "S_PRZK_WS", "l_kon", "w_kon", 4, "kontynuujący działalność gospodarczą", "Kontynuujący dział.",
     "status kontynuujacy"},
    {"PL_KOB_LS", "PL_KOB_WS", "l_kob", "w_kob", 5, "kobieta", "Kobieta", "plec kobieta"},
    {"PL_MEN_LS", "PL_MEN_WS", "l_men", "w_men", 5, "mężczyzna", "Mężczyzna", "plec mezczyzna"},
    {"PL_POZ_LS", "PL_POZ_WS", "l_popl", "w_popl", 5, "pozostałe", "Pozostałe", "plec pozostale"},
    {"RK_POC_LS", "RK_POC_WS", "l_pier", "w_pier", 6,
     "przedsiębiorcy korzystający z usług funduszu pożyczkowego po raz pierwszy", "Przed. po raz pierwszy",
     "rodzaj rozpoczynajacy"},
    {"RK_KOL_LS", "RK_KOL_WS", "l_kol", "w_kol", 6,
     "przedsiębiorcy korzystający z usług funduszu pożyczkowego po raz kolejny", "Przed. po raz kolejny",
     "rodzaj kontynuujacy"},
    {"MZ_WIEJ_LS", "MZ_WIEJ_WS", "l_wiej", "w_wiej", 7,
     "obszar wiejski (gminy wiejskie, wiejsko-miejskie oraz miasta poniżej 25 tys. mieszkańców", "Obszar wiejski",
     "pochodzenie wiejskich"},
    {"MZ_MIEJ_LS", "MZ_MIEJ_WS", "l_miej", "w_miej", 7, "obszar miejski (miasta powyżej 25 tys. miszkańców",
     "Obszar miejski", "pochodzenie miejskich"},
}};

// The pair whose count control is `countControl`; throws std::logic_error on an unknown name.
inline const StatisticPair &statisticPair(std::string_view countControl)
{
    return rowByControl(StatisticPairs, countControl, [](const StatisticPair &p) { return p.countControl; });
}

// ---------------------------------------------------------------------------
// Figures: the count/value pairs of "Dane zbiorcze" (POZYCZKI) and of "Aktywne i
// stracone pożyczki" (AKT_STR), as the comparison of periods, its charts and the
// lists of contracts see them.

// Counts are whole numbers, values exact amounts in złoty, loss ratios percents.
enum class FigureKind { Count, Money, Ratio };

constexpr FigureKind figureKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Money:
        return FigureKind::Money;
    case FieldKind::Decimal:
        return FigureKind::Ratio;
    default:
        return FigureKind::Count;
    }
}

// The unit of a kind of figure: "szt.", "zł" or "%".
constexpr std::string_view unitName(FigureKind kind)
{
    switch (kind) {
    case FigureKind::Count:
        return "szt.";
    case FigureKind::Money:
        return "zł";
    case FigureKind::Ratio:
        return "%";
    }
    return {};
}

// One half of a pair: the count or the value.
struct FigureSide
{
    std::string_view column;
    std::string_view control;
    FigureKind kind;
    std::string_view measure; // "liczba pożyczek", "wartość pożyczek", "wg liczby", "wg wartości"
    std::string_view axis;    // the title of a chart's axis: "Liczba pożyczek", ..., "Współczynnik strat"
};

struct FigurePair
{
    Page page;
    int breakdown;           // index into StatisticGroups; -1 on "Aktywne i stracone pożyczki"
    int row;                 // index into StatisticPairs or ActiveLostRows
    std::string_view number; // the item's number on "Aktywne i stracone pożyczki"; empty on "Dane zbiorcze"
    std::string_view caption;
    FigureSide count;
    FigureSide value;

    // Whether its contracts are kept (every pair but the loss ratio: no sum of contracts).
    constexpr bool hasContracts() const { return count.kind == FigureKind::Count; }
};

namespace catalogue_detail {

inline constexpr std::string_view CountMeasure = "liczba pożyczek";
inline constexpr std::string_view ValueMeasure = "wartość pożyczek";
inline constexpr std::string_view CountAxis = "Liczba pożyczek";
inline constexpr std::string_view ValueAxis = "Wartość pożyczek";
inline constexpr std::string_view RatioAxis = "Współczynnik strat";

constexpr FigureSide loanSide(const FieldSpec &field)
{
    const FigureKind kind = figureKind(field.kind);
    switch (kind) {
    case FigureKind::Count:
        return {field.column, field.control, kind, CountMeasure, CountAxis};
    case FigureKind::Money:
        return {field.column, field.control, kind, ValueMeasure, ValueAxis};
    case FigureKind::Ratio:
        break;
    }
    throw std::logic_error("not a loan figure");
}

} // namespace catalogue_detail

// Every pair of POZYCZKI in column order, then every row of AKT_STR.
inline constexpr std::array<FigurePair, StatisticPairs.size() + ActiveLostRows.size()> FigurePairs = [] {
    using namespace catalogue_detail;
    std::array<FigurePair, StatisticPairs.size() + ActiveLostRows.size()> pairs{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < StatisticPairs.size(); ++i) {
        const StatisticPair &p = StatisticPairs[i];
        pairs[n++] = {Page::Statistics,
                      p.group,
                      int(i),
                      {},
                      p.caption,
                      {p.countColumn, p.countControl, FigureKind::Count, CountMeasure, CountAxis},
                      {p.valueColumn, p.valueControl, FigureKind::Money, ValueMeasure, ValueAxis}};
    }
    for (std::size_t i = 0; i < ActiveLostRows.size(); ++i) {
        const ActiveLostRow &r = ActiveLostRows[i];
        const bool ratio = figureKind(r.count.kind) == FigureKind::Ratio;
        pairs[n++] = {Page::ActiveLost,
                      -1,
                      int(i),
                      r.number,
                      r.caption,
                      ratio ? FigureSide{r.count.column, r.count.control, FigureKind::Ratio, "wg liczby", RatioAxis}
                            : loanSide(r.count),
                      ratio ? FigureSide{r.value.column, r.value.control, FigureKind::Ratio, "wg wartości", RatioAxis}
                            : loanSide(r.value)};
    }
    return pairs;
}();

// A handle on one figure: the count (even) or the value (odd) of a pair, in the
// order of FigurePairs. Made from a column name at compile time, so a misspelt
// column does not build.
struct FigureId
{
    int index = 0;

    constexpr const FigurePair &pair() const { return FigurePairs[std::size_t(index / 2)]; }
    constexpr const FigureSide &side() const { return index % 2 == 0 ? pair().count : pair().value; }
};

inline constexpr int FigureCount = int(FigurePairs.size() * 2);

consteval FigureId figureId(std::string_view column)
{
    for (std::size_t i = 0; i < FigurePairs.size(); ++i) {
        if (FigurePairs[i].count.column == column)
            return {int(2 * i)};
        if (FigurePairs[i].value.column == column)
            return {int(2 * i + 1)};
    }
    throw std::logic_error("no figure has this column");
}

// The two line charts of the comparison of periods that show fixed figures.
struct FigureLine
{
    FigureId figure;
    std::string_view name;
    bool rightAxis = false;
};

struct FigureLineChart
{
    std::string_view title;
    std::array<FigureLine, 2> lines;
};

inline constexpr FigureLineChart LossRatioChart{
    figureId("WSDO_L").pair().caption,
    {{{figureId("WSDO_L"), "wg liczby pożyczek"}, {figureId("WSDO_W"), "wg wartości pożyczek"}}}};
inline constexpr FigureLineChart ActiveLoansChart{"Pożyczki aktywne na koniec okresu",
                                                  {{{figureId("PA_L"), "liczba pożyczek [szt.] – oś lewa"},
                                                    {figureId("PA_W"), "wartość pożyczek [zł] – oś prawa", true}}}};

} // namespace store
