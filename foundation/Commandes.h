// Command codes, their names and the command trace stack.
//
// A command code is 0x80MMnnnn: MM the module (entity kind or parameter
// group), nnnn the operation within it. For entity modules the high byte of
// nnnn is the kind of operation (00 default rows and module-wide work,
// 01 create, 02 modify, 03 delete, 04 and 05 module-specific) and the low
// byte its variant. Codes travel as 32-bit little-endian values.
//
// Every command procedure pushes its code's name on the trace stack while it
// runs (GardeTraceCommande does it on every way out); the stack lists the
// commands under way, innermost last, for diagnosis.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using CodeCommande = uint32_t;

#define COMMANDE(constante, code, nom) inline constexpr CodeCommande constante = code;
#include "foundation/Commandes.inc"
#undef COMMANDE

constexpr CodeCommande CodeDeCommande(uint8_t module, uint16_t operation)
{
    return 0x80000000u | (static_cast<uint32_t>(module) << 16) | operation;
}
constexpr uint8_t ModuleCommande(CodeCommande code) { return static_cast<uint8_t>(code >> 16); }
constexpr uint16_t OperationCommande(CodeCommande code) { return static_cast<uint16_t>(code); }

// The command's name ("CM_CREER_CLASSE"), or "Traitement inconnu" for a code
// without one. The text lives as long as the program.
std::string_view NomCommande(CodeCommande code);

constexpr size_t LongueurMaxNomTrace = 80;

// The trace stack: its entries grow and shrink by 5 (Capacite entries, of
// which the first Profondeur are in use).
struct TypePileTraceCommandes {
    uint32_t Profondeur = 0;
    uint32_t Capacite = 0;
    std::vector<std::string> Entrees;
};

// Appends the name, cut to 80 characters; answers the new depth.
uint32_t EmpilerNomTrace(std::string_view nom);
void EmpilerCommande(CodeCommande code);
// Removes the last name; nothing when the stack is empty.
void DepilerCommande();
// A copy of the stack as it stands.
TypePileTraceCommandes PileTraceCommandes();

// Pushes the command on construction and pops it on destruction.
class GardeTraceCommande {
public:
    explicit GardeTraceCommande(CodeCommande code) { EmpilerCommande(code); }
    ~GardeTraceCommande() { DepilerCommande(); }
    GardeTraceCommande(const GardeTraceCommande &) = delete;
    GardeTraceCommande &operator=(const GardeTraceCommande &) = delete;
};
