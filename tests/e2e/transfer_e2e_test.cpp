// transfers end to end: to come
