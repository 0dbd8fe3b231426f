#pragma once
// The data form: the one door to the databases. Loading it opens every table
// of the five database files (data/Schema.h) and connects each table's record
// set to its Data control, then reads the regional decimal separator and
// currency symbol. Unloading it stores pending writes and closes the files.
// It is never shown.
//
//   frmBases::instance().datVentas.Recordset().MoveFirst();
//   frmBases::instance().camVentFecha.Text();
//   frmBases::instance().BeginTrans(); ... CommitTrans(); / Rollback();
//
// A table that could not be opened leaves its Data control without a record
// set; using it raises a RuntimeError whose text names the table and why.
#include <QList>
#include <QString>
#include <functional>

#include "platform/db/Data.h"
#include "platform/db/Database.h"

class frmBases {
public:
    // The default instance, created and loaded on first use (and again after
    // unloadInstance). Loading throws RuntimeError 3008 after telling the user
    // when a database is held by another program; no instance stays then.
    static frmBases& instance();
    static bool isLoaded();
    // Stores pending writes, closes the databases and destroys the instance.
    static bool unloadInstance();

    QString Caption() const { return QStringLiteral("Bases de datos"); }

    // Asks the system to bring the database files of the program folder into
    // its cache, in the background (the start-up's idle seconds), so the
    // first long list does not wait for the disk. Nothing is opened; the
    // store's opening ends it (its worker closes descriptors of its own, and
    // closing any descriptor of a file drops the process's locks on it).
    // Once the store is open, the read-ahead goes over the store's own
    // descriptors.
    static void LeerAdelantado();
    // The same for the file of one table, as a read of most of its rows
    // begins: the disk is read while the rows are being made, over the
    // descriptor the store keeps open on that file.
    void LeerAdelantado(const Data& tabla) const;

    void Form_Load();
    void Form_Unload(int& cancel);

    // Opens every table it can, in the fixed order; reports the tables that
    // could not be opened in one message; then, for each file holding what
    // the program never makes (a trigger, a view...), which file and what.
    void AbrirBases();
    // Reg_Decimal and Reg_Moneda from the user's regional values.
    void LeerConfiguracionRegional();

    // One transaction over every database file (a business act).
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // The tables that failed at the last opening (empty when all opened).
    const QList<Database::Failure>& FallasApertura() const { return m_failures; }
    Database& BaseDatos() { return m_db; }

    // Public values every window reads.
    QString Reg_Decimal;
    QString Reg_Moneda;
    QString RutaEmp;  // the data folder: program folder + "/Datos/"

    // ---- Data controls (one per table; Pagos is never connected)
    Data datIVA{QStringLiteral("IVA")};
    Data datPagos{QStringLiteral("Pagos")};
    Data datCategorias{QStringLiteral("Categorias")};
    Data datCategorias2{QStringLiteral("Categorias 2")};
    Data datArticulos{QStringLiteral("Artículos")};
    Data datFactura{QStringLiteral("Factura")};
    Data datTicket{QStringLiteral("Ticket")};
    Data datImpuesto{QStringLiteral("Impuesto")};
    Data datVentas{QStringLiteral("Ventas")};
    Data datVendedores{QStringLiteral("Vendedores")};
    Data datUsuarios{QStringLiteral("Usuarios")};
    Data datProveedores{QStringLiteral("Proveedores")};
    Data datClientes{QStringLiteral("Clientes")};

    // ---- bound fields
    // Iva
    BoundField camIVAId{datIVA, QStringLiteral("id")};
    BoundField camIVACodigo{datIVA, QStringLiteral("codigo")};
    BoundField camIVATipo{datIVA, QStringLiteral("tipo")};
    BoundField camIVAPorcentaje{datIVA, QStringLiteral("porcentaje")};
    // Pagos
    BoundField camPagId{datPagos, QStringLiteral("id")};
    BoundField camPagCodigo{datPagos, QStringLiteral("codigo")};
    BoundField camPagForma{datPagos, QStringLiteral("forma")};
    BoundField camPagDias{datPagos, QStringLiteral("dias")};
    BoundField camPagPlazos{datPagos, QStringLiteral("plazos")};
    BoundField camPagPrimerPlazo{datPagos, QStringLiteral("primerplazo")};
    // Categorias (the frame "Categorias 2" binds its three fields here too)
    BoundField camCatId{datCategorias, QStringLiteral("id")};
    BoundField camCatCodigo{datCategorias, QStringLiteral("codigo")};
    BoundField camCatCategoria{datCategorias, QStringLiteral("categoria")};
    BoundField camCat2Id{datCategorias, QStringLiteral("id")};
    BoundField camCat2Categoria{datCategorias, QStringLiteral("categoria")};
    BoundField camCat2Codigo{datCategorias, QStringLiteral("codigo")};
    // Articulos
    BoundField camArtId{datArticulos, QStringLiteral("id")};
    BoundField camArtCodigo{datArticulos, QStringLiteral("codigo")};
    BoundField camArtCodBarras1{datArticulos, QStringLiteral("codbarras1")};
    BoundField camArtCodBarras2{datArticulos, QStringLiteral("codbarras2")};
    BoundField camArtNombre{datArticulos, QStringLiteral("nombre")};
    BoundField camArtDescripcion{datArticulos, QStringLiteral("descripcion")};
    BoundField camArtUnidad{datArticulos, QStringLiteral("unidad")};
    BoundField camArtIdTipoIVA{datArticulos, QStringLiteral("idtipoiva")};
    BoundField camArtIdProveedores{datArticulos, QStringLiteral("idproveedores")};
    BoundField camArtIdCategoria1{datArticulos, QStringLiteral("idcategoria1")};
    BoundField camArtIdCategoria2{datArticulos, QStringLiteral("idcategoria2")};
    BoundField camArtIdCategoria3{datArticulos, QStringLiteral("idcategoria3")};
    BoundField camArtStock{datArticulos, QStringLiteral("stock")};
    BoundField camArtStockMin{datArticulos, QStringLiteral("stockmin")};
    BoundField camArtPCompra{datArticulos, QStringLiteral("pcompra")};
    BoundField camArtSubtotal{datArticulos, QStringLiteral("subtotal")};
    // Factura
    BoundField camFacId{datFactura, QStringLiteral("id")};
    BoundField camFacCantLineas{datFactura, QStringLiteral("cantlineas")};
    BoundField camFacRutaFactura{datFactura, QStringLiteral("rutafactura")};
    // Ticket
    BoundField camTicLinea1{datTicket, QStringLiteral("linea1")};
    BoundField camTicLinea2{datTicket, QStringLiteral("linea2")};
    BoundField camTicLinea3{datTicket, QStringLiteral("linea3")};
    BoundField camTicLinea4{datTicket, QStringLiteral("linea4")};
    BoundField camTicLinea5{datTicket, QStringLiteral("linea5")};
    BoundField camTicN1{datTicket, QStringLiteral("negrita1")};
    BoundField camTicN2{datTicket, QStringLiteral("negrita2")};
    BoundField camTicN3{datTicket, QStringLiteral("negrita3")};
    BoundField camTicN4{datTicket, QStringLiteral("negrita4")};
    BoundField camTicN5{datTicket, QStringLiteral("negrita5")};
    // Impuesto
    BoundField camImpId{datImpuesto, QStringLiteral("id")};
    BoundField camImpNombre{datImpuesto, QStringLiteral("nombre")};
    BoundField camImpPorcentaje{datImpuesto, QStringLiteral("porcentaje")};
    BoundField camImpUtilizar{datImpuesto, QStringLiteral("utilizar")};
    BoundField camImpSobreIVA{datImpuesto, QStringLiteral("sobreiva")};
    BoundField camImpExisteIFiscal{datImpuesto, QStringLiteral("existeifiscal")};
    // Ventas
    BoundField camVentId{datVentas, QStringLiteral("id")};
    BoundField camVentFecha{datVentas, QStringLiteral("fecha")};
    BoundField camVentHora{datVentas, QStringLiteral("hora")};
    BoundField camVentIdCliente{datVentas, QStringLiteral("idcliente")};
    BoundField camVentTipo{datVentas, QStringLiteral("tipo")};
    BoundField camVentDescripcion{datVentas, QStringLiteral("descripcion")};
    BoundField camVentSubtotal{datVentas, QStringLiteral("subtotal")};
    BoundField camVentIVA{datVentas, QStringLiteral("iva")};
    BoundField camVentTotal{datVentas, QStringLiteral("total")};
    BoundField camVentNumComp{datVentas, QStringLiteral("numcomp")};
    BoundField camVentidOperador{datVentas, QStringLiteral("idoperador")};
    BoundField camVentIdUsuario{datVentas, QStringLiteral("idusuario")};
    // Vendedores
    BoundField camVenId{datVendedores, QStringLiteral("id")};
    BoundField camVenCodigo{datVendedores, QStringLiteral("codigo")};
    BoundField camVenNombre{datVendedores, QStringLiteral("nombre")};
    BoundField camVenDocumento{datVendedores, QStringLiteral("documento")};
    BoundField camVenDireccion{datVendedores, QStringLiteral("direccion")};
    BoundField camVenTelefono{datVendedores, QStringLiteral("telefono")};
    BoundField camVenMail{datVendedores, QStringLiteral("mail")};
    BoundField camVenOtros{datVendedores, QStringLiteral("otros")};
    // Usuarios (config.mdb); clave holds the password's stored form only
    BoundField camUsuNombre{datUsuarios, QStringLiteral("nombre")};
    BoundField camUsuClave{datUsuarios, QStringLiteral("clave")};
    BoundField camUsuCategoria{datUsuarios, QStringLiteral("categoria")};
    BoundField camUsuId{datUsuarios, QStringLiteral("id")};
    // Proveedores
    BoundField camProId{datProveedores, QStringLiteral("id")};
    BoundField camProCodigo{datProveedores, QStringLiteral("codigo")};
    BoundField camProNombre{datProveedores, QStringLiteral("nombre")};
    BoundField camProNFiscal{datProveedores, QStringLiteral("nfiscal")};
    BoundField camProIFiscal{datProveedores, QStringLiteral("ifiscal")};
    BoundField camProDireccion{datProveedores, QStringLiteral("direccion")};
    BoundField camProTelefono{datProveedores, QStringLiteral("telefono")};
    BoundField camProFax{datProveedores, QStringLiteral("fax")};
    BoundField camProEmail{datProveedores, QStringLiteral("email")};
    // Clientes
    BoundField camCliId{datClientes, QStringLiteral("id")};
    BoundField camCliCodigo{datClientes, QStringLiteral("codigo")};
    BoundField camCliNombre{datClientes, QStringLiteral("nombre")};
    BoundField camCliNFiscal{datClientes, QStringLiteral("nfiscal")};
    BoundField camCliIFiscal{datClientes, QStringLiteral("ifiscal")};
    BoundField camCliDocumento{datClientes, QStringLiteral("documento")};
    BoundField camCliDomicilio{datClientes, QStringLiteral("domicilio")};
    BoundField camCliPoblacion{datClientes, QStringLiteral("poblacion")};
    BoundField camCliCPostal{datClientes, QStringLiteral("cpostal")};
    BoundField camCliProvincia{datClientes, QStringLiteral("provincia")};
    BoundField camCliTel1{datClientes, QStringLiteral("tel1")};
    BoundField camCliTel2{datClientes, QStringLiteral("tel2")};
    BoundField camCliFax{datClientes, QStringLiteral("fax")};
    BoundField camCliMail{datClientes, QStringLiteral("mail")};
    BoundField camCliWebPage{datClientes, QStringLiteral("webpage")};

private:
    // Tells what each open file holds that the program never makes (once
    // while the program runs).
    void avisarAjenos();
    frmBases();
    ~frmBases();
    frmBases(const frmBases&) = delete;
    frmBases& operator=(const frmBases&) = delete;

    Data* dataFor(const QString& table);

    Database m_db;
    QList<Database::Failure> m_failures;
};
