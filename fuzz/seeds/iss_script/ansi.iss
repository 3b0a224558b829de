[CustomMessages]
de.Größe=Größe €
de.A = a=b 
[Broken
de.B=
