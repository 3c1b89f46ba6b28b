/*
 * Follows two objects through the single process-wide registry, from empty back to empty, checking
 * refusals of null, duplicate and already removed objects on the way.
 */
#include "foundation/Associations.h"

#include <gtest/gtest.h>

TEST(Associations, AnObjectIsRegisteredOnceAndRemovedOnce)
{
    int fenetre = 0, autre = 0;
    void *variable = &fenetre;
    EXPECT_FALSE(EnregistrerAssociation(nullptr, &variable));
    EXPECT_FALSE(RetirerAssociation(&fenetre)) << "empty registry";
    EXPECT_TRUE(EnregistrerAssociation(&fenetre, &variable));
    EXPECT_FALSE(EnregistrerAssociation(&fenetre, &variable));
    // A null companion is accepted; only the object must be non-null.
    EXPECT_TRUE(EnregistrerAssociation(&autre, nullptr));
    EXPECT_EQ(CompagnonAssociation(&fenetre), &variable);
    EXPECT_EQ(NombreAssociations(), 2u);
    EXPECT_FALSE(RetirerAssociation(nullptr));
    EXPECT_TRUE(RetirerAssociation(&fenetre));
    EXPECT_FALSE(RetirerAssociation(&fenetre));
    EXPECT_EQ(CompagnonAssociation(&fenetre), nullptr);
    EXPECT_TRUE(RetirerAssociation(&autre));
    EXPECT_EQ(NombreAssociations(), 0u);
}
