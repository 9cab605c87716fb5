// Named in its folder's list.
