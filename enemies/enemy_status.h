#pragma once
// The status effects units put on enemies live with the enemy (enemy_status.cpp): the status
// calls, the damage over time they start, and the rule for how much a unit's hit hurts an enemy,
// which both the weapons and the damage over time use.

class CharacterBase;
class EnemyBase;
class Random;

// The damage after the enemy's statuses, its resistance and the attacker's family powers. random
// decides the chance boosts of a weapon's hit; a tick passes none: damage over time never comes
// from the Ogre, the only family whose damage rolls.
float DamageAgainst(float damage, EnemyBase& target, CharacterBase& attacker, Random* random);
